// Bitmap objects: creation, compatible bitmaps, DIB colour tables.
#include <algorithm>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/gdi_objects.h"
#include "platform/system_error.h"

namespace platform {

namespace gdi {

namespace {

// No single bitmap may take more memory than this.
constexpr std::int64_t kMaxBitmapBytes = std::int64_t{1} << 30;

bool ValidDepth(std::uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The layout CreateBitmap reads its initial bits in.
BitmapFormat InitialBitsFormat(std::uint32_t bits) {
  switch (bits) {
    case 1: return BitmapFormat::MonochromeDevice();
    case 4: return BitmapFormat::Indexed(4, QuadsOf(VgaColors().data(), 16));
    case 8: return BitmapFormat::Indexed(8, QuadsOf(HalftoneEntries()));
    case 16: return BitmapFormat::Direct(16, kMasks555);
    case 24: return BitmapFormat::Direct(24, kMasks888);
    default: return BitmapFormat::Device();
  }
}

void CopyInitialBits(BitmapObject& bitmap, const void* bits, std::uint32_t depth) {
  const BitmapFormat from = InitialBitsFormat(depth);
  // Rows of the initial bits are padded to 16 bits: width 3 at 24 bits gives (72 + 15) / 16 * 2 =
  // 10 bytes, width 5 at 1 bit gives 2.
  const std::int64_t sourceStride = (static_cast<std::int64_t>(bitmap.width) * depth + 15) / 16 * 2;
  const auto* source = static_cast<const std::uint8_t*>(bits);
  if (SameLayout(from, bitmap.format)) {
    for (int y = 0; y < bitmap.height; ++y)
      std::memcpy(bitmap.Row(y), source + y * sourceStride,
                  static_cast<std::size_t>(sourceStride));
    return;
  }
  const PixelCodec reader(from);
  const PixelCodec writer(bitmap.format);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(bitmap.width));
  for (int y = 0; y < bitmap.height; ++y) {
    reader.Read(source + y * sourceStride, 0, bitmap.width, row.data());
    // ColorOf turns each value into a colour (an index through its format's table), so the writer
    // always receives colours whatever the input depth.
    for (auto& value : row) value = reader.ColorOf(value);
    writer.Write(bitmap.Row(y), 0, bitmap.width, row.data());
  }
}

}  // namespace

// Allocates zeroed pixel memory, so every pixel value of a new bitmap starts at 0, stores the
// format and registers the object, answering its handle; 0 with the last error set on failure.
HBITMAP NewBitmap(const BitmapFormat& format, int width, int height) {
  const std::int64_t stride = RowStride(width, format.bitsPerPixel);
  if (width < 0 || height < 0 || stride < 0 || !ValidDepth(format.bitsPerPixel)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::int64_t bytes = stride * height;
  // Sizes above 1 GiB fail without allocating; at least one byte is requested so that a 0×10
  // bitmap still gets memory and is not taken for an allocation failure.
  std::uint8_t* memory =
      bytes <= kMaxBitmapBytes
          ? static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(std::max<std::int64_t>(bytes, 1)), 1))
          : nullptr;
  if (memory == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->bits.reset(memory);
  bitmap->format = format;
  // At most 256 colours are kept; direct formats and device-dependent indexed ones keep none, so
  // GetDIBColorTable copies nothing from them.
  if (format.Indexed() && bitmap->format.colors.size() > 256) bitmap->format.colors.resize(256);
  if (!format.Indexed() || format.deviceDependent) bitmap->format.colors.clear();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->stride = static_cast<std::int32_t>(stride);
  return AddObject(std::move(bitmap));
}

// Every failure of NewBitmap, an invalid parameter as well, becomes EOutOfMemory.
HBITMAP NewBitmapOrRaise(const BitmapFormat& format, int width, int height) {
  const HBITMAP bitmap = NewBitmap(format, width, height);
  if (bitmap == 0) RaiseOutOfMemory();
  return bitmap;
}

// x and y must lie inside the bitmap; no bounds are checked here.
Rgb PixelColor(const BitmapObject& bitmap, int x, int y) {
  const PixelCodec codec(bitmap.format);
  std::uint32_t value;
  codec.Read(bitmap.Row(y), x, 1, &value);
  return codec.ColorOf(value);
}

std::vector<RGBQUAD> QuadsOf(const Rgb* colors, std::size_t count) {
  std::vector<RGBQUAD> quads(count);
  for (std::size_t i = 0; i < count; ++i) quads[i] = QuadFromRgb(colors[i]);
  return quads;
}

std::vector<RGBQUAD> QuadsOf(const std::vector<PALETTEENTRY>& entries) {
  std::vector<RGBQUAD> quads;
  quads.reserve(entries.size());
  for (const PALETTEENTRY& e : entries) quads.push_back({e.peBlue, e.peGreen, e.peRed, 0});
  return quads;
}

}  // namespace gdi

using namespace gdi;

HBITMAP CreateBitmap(int width, int height, std::uint32_t planes, std::uint32_t bitsPerPixel,
                     const void* bits) {
  if (planes != 1 || !ValidDepth(bitsPerPixel)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Depth 1 creates a monochrome bitmap and every other depth the 32-bit device format, whose
  // pixels are colours.
  const BitmapFormat format =
      bitsPerPixel == 1 ? BitmapFormat::MonochromeDevice() : BitmapFormat::Device();
  const HBITMAP handle = NewBitmap(format, width, height);
  // The initial bits are read in the layout named by bitsPerPixel, not the bitmap's, and converted
  // when those differ; 8-bit input thus indexes the halftone palette.
  if (handle != 0 && bits != nullptr) CopyInitialBits(*FindBitmap(handle), bits, bitsPerPixel);
  return handle;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  const DcObject* context = FindDc(dc);
  if (context == nullptr) return 0;
  // A fresh memory device context holds its 1×1 monochrome bitmap, so a bitmap compatible with it
  // is monochrome; only the screen or a device context without a bitmap gets the device format.
  if (context->screen || context->bitmap == 0) return NewBitmap(BitmapFormat::Device(), width, height);
  // The whole format is copied, colour table included; NewBitmap then trims or clears the table as
  // for any new bitmap.
  return NewBitmap(FindBitmap(context->bitmap)->format, width, height);
}

std::uint32_t GetDIBColorTable(HDC dc, std::uint32_t start, std::uint32_t count,
                               RGBQUAD* colors) {
  const DcObject* context = FindDc(dc);
  if (context == nullptr || context->bitmap == 0) return 0;
  const BitmapObject* bitmap = FindBitmap(context->bitmap);
  const auto& table = bitmap->format.colors;
  if (colors == nullptr || start >= table.size()) return 0;
  // Copies only what lies past start: a 16-entry table with start 10 and count 20 gives 6 entries.
  const std::size_t n = std::min<std::size_t>(count, table.size() - start);
  std::copy_n(table.begin() + start, n, colors);
  return static_cast<std::uint32_t>(n);
}

std::uint32_t SetDIBColorTable(HDC dc, std::uint32_t start, std::uint32_t count,
                               const RGBQUAD* colors) {
  const DcObject* context = FindDc(dc);
  if (context == nullptr || context->bitmap == 0) return 0;
  BitmapObject* bitmap = FindBitmap(context->bitmap);
  // Only device-independent indexed bitmaps have a table that can be written.
  if (!bitmap->format.Indexed() || bitmap->format.deviceDependent || colors == nullptr) return 0;
  // The table may grow up to the 2^bits entries a pixel can address.
  const std::size_t limit = std::size_t{1} << bitmap->format.bitsPerPixel;
  if (start >= limit) return 0;
  const std::size_t n = std::min<std::size_t>(count, limit - start);
  auto& table = bitmap->format.colors;
  // E.g. a 4-bit bitmap with a 2-entry table, start 8 and count 16: the limit 16 allows 8 entries
  // and the table grows to 16, entries 2 to 7 being added by resize.
  if (table.size() < start + n) table.resize(start + n);
  std::copy_n(colors, n, table.begin() + start);
  return static_cast<std::uint32_t>(n);
}

}  // namespace platform
