/*
 * Moves bytes into and out of memory streams, appends ready-placed frames to a TGIFImage, and
 * turns GIFException into its message. WarningLog and ProgressLog set the image's handlers so that
 * each warning or progress report is kept as a string for the tests to compare.
 */
#include "support/gif_builders.h"

#include <algorithm>

#include "gif/model/gif_exception.h"

namespace testing_support {

Bytes BytesOf(platform::TMemoryStream& stream) {
  return Bytes(stream.Memory(), stream.Memory() + stream.Size());
}

void FillStream(platform::TMemoryStream& stream, const Bytes& bytes) {
  stream.Clear();
  // WriteBuffer is skipped for empty input; the stream is still cleared and rewound.
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes AsciiBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

gif::TGIFSubImage& AddFrame(gif::TGIFImage& image, int left, int top, int width, int height,
                            const std::vector<std::uint8_t>& pixels,
                            const std::vector<platform::TColor>& colors) {
  auto* frame = new gif::TGIFSubImage(&image);
  image.AppendFrame(frame);
  // The local colours are appended before the placement is set.
  for (platform::TColor color : colors) frame->LocalColors().Append(color);
  frame->SetPlacement(static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
  // Only as many pixels as fit the frame's buffer are copied; a shorter list leaves the rest of
  // the buffer as it was.
  if (frame->Pixels() != nullptr)
    std::copy_n(pixels.begin(), std::min<std::size_t>(pixels.size(), frame->PixelBufferSize()),
                frame->Pixels());
  return *frame;
}

// Only GIFException is caught; any other exception passes through to the test.
std::string GifErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const gif::GIFException& e) {
    return e.Message();
  }
  return "(no error)";
}

WarningLog::WarningLog(gif::TGIFImage& image) {
  // Only the message is kept; the sender and the code byte are ignored.
  image.OnItemWarning = [this](platform::TObject*, std::uint8_t, const std::string& message) {
    messages.push_back(message);
  };
}

ProgressLog::ProgressLog(gif::TGIFImage& image) {
  image.OnProgress = [this](platform::TObject*, platform::TProgressStage stage,
                            std::uint8_t percent, bool redraw, const platform::TRect&,
                            const std::string& message) {
    // The stage is used as an index into these three names, giving reports such as "run 50 redraw
    // " followed by the message.
    static const char* const kStages[] = {"start", "run", "end"};
    reports.push_back(std::string(kStages[stage]) + " " + std::to_string(percent) + " " +
                      (redraw ? "redraw " : "") + message);
  };
}

}  // namespace testing_support
