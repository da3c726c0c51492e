// Loading 1920x1080 GIF files written by our writer (a desktop picture, a
// photograph, and a 20-frame animation of the desktop with moving parts):
// TGIFImage::LoadFromStream from a TMemoryStream against giflib's DGifSlurp
// on the same bytes, after a check that both give the same pixels.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "best_times.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "platform/stream.h"
#include "tools/samples/sample_pictures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Frames = std::vector<Bytes>;  // each frame's pixels, rows from the top

// The 216 cube colours and 40 black entries, as the capture writes them.
void AddCubeTable(gif::TGIFSubImage& frame) {
  // Index i splits into six levels per channel: red from i/36, green from i/6%6 and blue from i%6,
  // each times 51. So i = 215 gives 255, 255, 255. Entries 216 to 255 stay black. Red is packed
  // into the low byte of the TColor.
  for (int i = 0; i < 256; ++i) {
    const int r = i < 216 ? 51 * (i / 36) : 0;
    const int g = i < 216 ? 51 * (i / 6 % 6) : 0;
    const int b = i < 216 ? 51 * (i % 6) : 0;
    frame.LocalColors().Append(static_cast<platform::TColor>(r | (g << 8) | (b << 16)));
  }
}

// A GIF file of the frames, each of the picture's size, written by our writer.
Bytes Written(const Frames& frames, int width, int height) {
  gif::TGIFImage image;
  for (const Bytes& pixels : frames) {
    auto* frame = new gif::TGIFSubImage(&image);
    image.AppendFrame(frame);
    AddCubeTable(*frame);
    frame->SetPlacement(0, 0, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    // Writes pixels.size() bytes into the frame's pixel buffer; that is width × height for every
    // frame built in this file.
    std::copy(pixels.begin(), pixels.end(), frame->Pixels());
  }
  platform::TMemoryStream stream;
  image.SaveToStream(stream);
  // The saved bytes are copied out, so the returned file does not depend on the stream.
  return Bytes(stream.Memory(), stream.Memory() + stream.Size());
}

// The desktop with two parts that move from frame to frame: a window-sized
// block of the photograph sliding right and a bar of one colour sliding down.
Frames Animation(const samples::TPicture& desktop, const samples::TPicture& photo) {
  Frames frames;
  const int w = desktop.width;
  for (int k = 0; k < 20; ++k) {
    Bytes pixels = desktop.indices;
    // Frame k puts the photo block at x = 60 + 70k: 60 for k = 0 and 1390 for k = 19. Its 420
    // columns then end at 1810, within the 1920-pixel width. The block is taken from photo columns
    // 300 to 719 and rows 200 to 559.
    const int left = 60 + 70 * k;
    for (int y = 200; y < 560; ++y)
      std::copy_n(&photo.indices[static_cast<std::size_t>(y) * w + 300], 420,
                  &pixels[static_cast<std::size_t>(y) * w + left]);
    // The bar is 24 rows high and starts at row 40k, so k = 19 covers rows 760 to 783. It spans
    // columns 1200 to 1699 in index 180.
    for (int y = 40 * k; y < 40 * k + 24; ++y)
      std::fill_n(&pixels[static_cast<std::size_t>(y) * w + 1200], 500, std::uint8_t(180));
    frames.push_back(std::move(pixels));
  }
  return frames;
}

// One decode case: the encoded file, plus the number of pixels a single load yields, which turns a
// best time into megapixels per second.
struct Subject {
  std::string name;
  Bytes file;
  double pixels = 0;  // per load
};

const std::vector<Subject>& Subjects() {
  // Built once, on the first call, in a function-local static. The benchmarks are registered with
  // the addresses of these elements, so the vector has to outlive the benchmark run; both loops in
  // main see the same objects.
  static const std::vector<Subject> subjects = [] {
    const samples::TPicture desktop = samples::DesktopPicture();
    const samples::TPicture photo = samples::PhotoPicture();
    const double size = double(desktop.width) * desktop.height;
    std::vector<Subject> all;
    all.push_back({"desktop", Written({desktop.indices}, desktop.width, desktop.height), size});
    all.push_back({"photo", Written({photo.indices}, photo.width, photo.height), size});
    // Twenty full-screen frames, so one load yields 20 times the pixels.
    all.push_back({"animation", Written(Animation(desktop, photo), desktop.width, desktop.height),
                   20 * size});
    return all;
  }();
  return subjects;
}

Frames LoadWithGifgrab(gif::TGIFImage& image, platform::TMemoryStream& stream) {
  // Rewinds first, since the stream was just written and is otherwise left at its end.
  stream.SetPosition(0);
  image.LoadFromStream(stream);
  Frames frames;
  for (int i = 0; i < image.Frames().ItemCount(); ++i) {
    const gif::TGIFSubImage* frame = image.Frames().FrameAt(i);
    // Copies PixelBufferSize bytes per frame into the same Frames form as giflib's result, so the
    // two can be compared with ==.
    frames.emplace_back(frame->Pixels(), frame->Pixels() + frame->PixelBufferSize());
  }
  return frames;
}

struct MemorySource {
  const Bytes* bytes;
  std::size_t position;
};

int ReadFromMemory(GifFileType* file, GifByteType* buffer, int count) {
  auto* source = static_cast<MemorySource*>(file->UserData);
  // Hands out at most what is left after position. Once the end is reached it returns 0 bytes.
  const std::size_t n = std::min<std::size_t>(count, source->bytes->size() - source->position);
  std::memcpy(buffer, source->bytes->data() + source->position, n);
  source->position += n;
  return static_cast<int>(n);
}

// The whole file through DGifSlurp; the frames' pixels when asked for.
bool SlurpWithGiflib(const Bytes& bytes, Frames* frames) {
  MemorySource source{&bytes, 0};
  int error = 0;
  // giflib pulls the bytes through ReadFromMemory, reaching the source through UserData.
  GifFileType* file = DGifOpen(&source, ReadFromMemory, &error);
  if (file == nullptr) return false;
  const bool ok = DGifSlurp(file) == GIF_OK;
  if (ok && frames != nullptr) {
    for (int i = 0; i < file->ImageCount; ++i) {
      const SavedImage& saved = file->SavedImages[i];
      // Width × height from each image's descriptor, which is the number of index bytes RasterBits
      // holds.
      const std::size_t count = std::size_t(saved.ImageDesc.Width) * saved.ImageDesc.Height;
      frames->emplace_back(saved.RasterBits, saved.RasterBits + count);
    }
  }
  // Reached whether DGifSlurp succeeded or not, once DGifOpen gave a file.
  DGifCloseFile(file, &error);
  return ok;
}

void DecodeWithGifgrab(benchmark::State& state, const Subject* subject) {
  platform::TMemoryStream stream;
  // The file is copied into the stream once, outside the timed loop, and the same TGIFImage is
  // reused by every iteration.
  stream.WriteBuffer(subject->file.data(), static_cast<std::int64_t>(subject->file.size()));
  gif::TGIFImage image;
  for (auto _ : state) {
    stream.SetPosition(0);
    image.LoadFromStream(stream);
    // Keeps the first frame's pixels observable, so the load is not optimised away.
    benchmark::DoNotOptimize(image.Frames().FrameAt(0)->Pixels());
  }
  // Items are pixels, so the reported items per second are pixels per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * subject->pixels));
}

void DecodeWithGiflib(benchmark::State& state, const Subject* subject) {
  for (auto _ : state) {
    // Passing nullptr skips copying the frames, so only decoding is timed.
    if (!SlurpWithGiflib(subject->file, nullptr)) {
      // A failed decode marks the run as errored. TBestTimes ignores errored runs, so this
      // subject's summary line is left out.
      state.SkipWithError("giflib failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * subject->pixels));
}

// Both decoders give the same frames, or the comparison means nothing.
bool SamePixels(const Subject& subject) {
  platform::TMemoryStream stream;
  stream.WriteBuffer(subject.file.data(), static_cast<std::int64_t>(subject.file.size()));
  gif::TGIFImage image;
  const Frames ours = LoadWithGifgrab(image, stream);
  Frames theirs;
  // False when giflib fails, when the frame counts or any byte differ, or when nothing was
  // decoded.
  return SlurpWithGiflib(subject.file, &theirs) && ours == theirs && !ours.empty();
}

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeInterleaved(argc, argv);
  for (const Subject& subject : Subjects()) {
    // Checked before anything is registered; any mismatch ends the program with status 1.
    if (!SamePixels(subject)) {
      std::fprintf(stderr, "decode %s: gifgrab and giflib give different pixels\n",
                   subject.name.c_str());
      return 1;
    }
    // Registers two cases per subject, named decode/<subject>/gifgrab and decode/<subject>/giflib.
    // The summary loop below rebuilds exactly these names.
    for (auto* b : {benchmark::RegisterBenchmark(("decode/" + subject.name + "/gifgrab").c_str(),
                                                 DecodeWithGifgrab, &subject),
                    benchmark::RegisterBenchmark(("decode/" + subject.name + "/giflib").c_str(),
                                                 DecodeWithGiflib, &subject)})
      b->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.3);
  }
  bench::TBestTimes times;
  // TBestTimes is the display reporter here, so results print as usual and are also recorded.
  benchmark::RunSpecifiedBenchmarks(&times);
  benchmark::Shutdown();
  for (const Subject& subject : Subjects()) {
    const std::string name = "decode/" + subject.name;
    // For a 1920 × 1080 picture, pixels is 2 073 600; a best time of 0.01 s gives about 207.4
    // MP/s.
    const double ours = times.MegapixelsPerSecond(name + "/gifgrab", subject.pixels);
    const double theirs = times.MegapixelsPerSecond(name + "/giflib", subject.pixels);
    if (ours == 0 || theirs == 0) continue;  // filtered out
    char text[256];
    std::snprintf(text, sizeof text, "decode %s: gifgrab %.1f MP/s, giflib %.1f MP/s, ratio %.2f",
                  subject.name.c_str(), ours, theirs, ours / theirs);
    bench::PrintSummary(text);
  }
  return 0;
}
