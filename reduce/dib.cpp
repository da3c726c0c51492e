/*
 * Helpers for a bitmap's pixel format and colour table, and a reader that converts its bitmap to
 * the requested format once, at construction, before handing out scan lines.
 */
#include "reduce/dib.h"

#include <utility>

namespace gif {

platform::TPixelFormat PixelFormatOf(const platform::TBitmap& bitmap) {
  return bitmap.PixelFormat();
}

void ForcePixelFormat(platform::TBitmap& bitmap, platform::TPixelFormat format) {
  bitmap.SetPixelFormat(format);
}

void EntriesToQuads(void* table, std::int32_t count) {
  auto* bytes = static_cast<std::uint8_t*>(table);
  for (std::int32_t i = count - 1; i >= 0; --i) {
    std::uint8_t* entry = bytes + 4 * static_cast<std::ptrdiff_t>(i);
    // Red and blue trade places while green stays at byte 1; the flags byte becomes the quad's
    // reserved zero.
    std::swap(entry[0], entry[2]);
    entry[3] = 0;
  }
}

TDIBReader::TDIBReader(platform::TBitmap& bitmap, platform::TPixelFormat format)
    : TDIB(bitmap, format) {
  ForcePixelFormat(bitmap, format);
}

std::uint8_t* TDIBReader::RowAddress(std::int32_t row) {
  return static_cast<std::uint8_t*>(Target().ScanLine(row));
}

}  // namespace gif
