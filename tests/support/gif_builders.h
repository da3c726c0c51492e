// Small builders of GIF documents and byte strings for the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "platform/stream.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(platform::TMemoryStream& stream);
// A memory stream holding the bytes, positioned at the start.
void FillStream(platform::TMemoryStream& stream, const Bytes& bytes);
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes AsciiBytes(const std::string& text);

// Appends a frame of the given placement whose pixels are given row by row;
// colours (0xBBGGRR values) fill its own table unless empty.
gif::TGIFSubImage& AddFrame(gif::TGIFImage& image, int left, int top, int width, int height,
                            const std::vector<std::uint8_t>& pixels,
                            const std::vector<platform::TColor>& colors);

// The message of the GIFException the action raises, or "(no error)".
std::string GifErrorOf(const std::function<void()>& action);

// Collects the warnings an image relays.
struct WarningLog {
  explicit WarningLog(gif::TGIFImage& image);
  std::vector<std::string> messages;
};

// Collects the progress reports an image sends, as "stage percent redraw message".
struct ProgressLog {
  explicit ProgressLog(gif::TGIFImage& image);
  std::vector<std::string> reports;
};

}  // namespace testing_support
