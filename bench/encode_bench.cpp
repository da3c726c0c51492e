// Image-data encoding of a 1920x1080 picture on the 216-colour cube: the LZW
// encoder against giflib's EGifPutLine on the same pixels, and the
// run-length encoder's speed and size.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "best_times.h"
#include "gif/encode/lzw_encoder.h"
#include "gif/encode/rle_encoder.h"
#include "tools/samples/sample_pictures.h"
#include "platform/stream.h"

namespace {

// Each picture is generated once, on first use, and shared by every benchmark and summary that
// calls this source.
const samples::TPicture& Desktop() {
  static const samples::TPicture picture = samples::DesktopPicture();
  return picture;
}

const samples::TPicture& Photo() {
  static const samples::TPicture picture = samples::PhotoPicture();
  return picture;
}

using PictureSource = const samples::TPicture& (*)();

// Computed in double, so iterations × pixels is multiplied in floating point.
double Pixels(const samples::TPicture& picture) { return double(picture.width) * picture.height; }

template <class Encoder>
void EncodeWithGifgrab(benchmark::State& state, PictureSource source) {
  const samples::TPicture& picture = source();
  platform::TMemoryStream stream;
  for (auto _ : state) {
    stream.SetSize(0);  // keeps the memory: no allocation inside the loop after the first
    // A new encoder is built in every iteration, so its setup is timed too. Only the stream's
    // memory is reused.
    Encoder encoder;
    encoder.EncodeImage(stream, 8, picture.width, picture.height, false, picture.indices.data(), 256);
    benchmark::DoNotOptimize(stream.Memory());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Pixels(picture)));
  // The encoded size from the last iteration. The RLE summary reads it back through
  // TBestTimes::Counter.
  state.counters["bytes"] = static_cast<double>(stream.Size());
}

struct Sink {
  std::vector<GifByteType> bytes;
};

// Appends every byte giflib writes and reports all count bytes as written.
int WriteToSink(GifFileType* file, const GifByteType* data, int count) {
  auto* sink = static_cast<Sink*>(file->UserData);
  sink->bytes.insert(sink->bytes.end(), data, data + count);
  return count;
}

// A whole GIF through giflib: screen, image descriptor with a 256-entry
// table, EGifPutLine row by row, close.
void EncodeWithGiflib(benchmark::State& state, PictureSource source) {
  const samples::TPicture& picture = source();
  std::vector<GifPixelType> pixels(picture.indices.begin(), picture.indices.end());  // giflib masks in place
  std::vector<GifColorType> colors(256);
  // Only the first 216 entries get cube colours, using the same split of i as the decode
  // benchmark. The remaining 40 stay value-initialised to black.
  for (int i = 0; i < 216; ++i)
    colors[i] = {static_cast<GifByteType>(51 * (i / 36)), static_cast<GifByteType>(51 * (i / 6 % 6)),
                 static_cast<GifByteType>(51 * (i % 6))};
  Sink sink;
  // Reserved to one byte per pixel, so appending needs no reallocation until the output grows past
  // that.
  sink.bytes.reserve(pixels.size());
  for (auto _ : state) {
    sink.bytes.clear();
    int error = 0;
    GifFileType* file = EGifOpen(&sink, WriteToSink, &error);
    // The map is made and freed in every iteration. The screen descriptor gets no global map, and
    // the image descriptor carries this 256-entry one.
    ColorMapObject* map = GifMakeMapObject(256, colors.data());
    bool ok = file != nullptr && map != nullptr &&
              EGifPutScreenDesc(file, picture.width, picture.height, 8, 0, nullptr) == GIF_OK &&
              EGifPutImageDesc(file, 0, 0, picture.width, picture.height, false, map) == GIF_OK;
    // Rows go in one at a time, stopping at the first failure.
    for (int y = 0; ok && y < picture.height; ++y)
      ok = EGifPutLine(file, &pixels[std::size_t(y) * picture.width], picture.width) == GIF_OK;
    // Cleanup runs before the error check, so a failed iteration still closes the file and frees
    // the map.
    if (file != nullptr) EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    if (!ok) {
      state.SkipWithError("giflib failed");
      break;
    }
    benchmark::DoNotOptimize(sink.bytes.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Pixels(picture)));
  state.counters["bytes"] = static_cast<double>(sink.bytes.size());
}

struct Subject {
  const char* name;
  PictureSource source;
};
// The two pictures every benchmark runs on. The summaries call the sources again and get the same
// cached pictures.
const Subject kSubjects[] = {{"desktop", Desktop}, {"photo", Photo}};

// Formats up to three doubles. Unused ones default to 0 and are ignored by formats with fewer
// conversions.
std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeInterleaved(argc, argv);
  for (const Subject& subject : kSubjects) {
    const std::string name = subject.name;
    // Three cases per picture: LZW, giflib and RLE. The summaries below rebuild these exact names.
    for (auto* b : {benchmark::RegisterBenchmark(("encode/" + name + "/gifgrab").c_str(),
                                                 EncodeWithGifgrab<gif::TLZWEncoder>, subject.source),
                    benchmark::RegisterBenchmark(("encode/" + name + "/giflib").c_str(),
                                                 EncodeWithGiflib, subject.source),
                    benchmark::RegisterBenchmark(("encode-rle/" + name + "/gifgrab").c_str(),
                                                 EncodeWithGifgrab<gif::TRLEEncoder>, subject.source)})
      b->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.3);
  }
  bench::TBestTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  benchmark::Shutdown();

  for (const Subject& subject : kSubjects) {
    const std::string name = subject.name;
    const double pixels = Pixels(subject.source());
    const double ours = times.MegapixelsPerSecond("encode/" + name + "/gifgrab", pixels);
    const double theirs = times.MegapixelsPerSecond("encode/" + name + "/giflib", pixels);
    // Both speeds must be present; a case filtered out on the command line leaves 0 here.
    if (ours == 0 || theirs == 0) continue;  // filtered out
    bench::PrintSummary("encode " + name + ": " +
                        Format("gifgrab %.1f MP/s, giflib %.1f MP/s, ratio %.2f", ours, theirs,
                               theirs > 0 ? ours / theirs : 0));
  }
  for (const Subject& subject : kSubjects) {
    const std::string name = subject.name;
    // The RLE line sets its last encoded size beside the LZW one, both taken from the "bytes"
    // counter. If the LZW case was filtered out, its size shows as 0.
    const std::string rle = "encode-rle/" + name + "/gifgrab";
    if (times.Seconds(rle) == 0) continue;  // filtered out
    bench::PrintSummary(
        "encode-rle " + name + ": " +
        Format("gifgrab %.1f MP/s, size %.0f bytes (lzw %.0f)",
               times.MegapixelsPerSecond(rle, Pixels(subject.source())), times.Counter(rle, "bytes"),
               times.Counter("encode/" + name + "/gifgrab", "bytes")));
  }
  return 0;
}
