// Icon images as bitmaps, and bitmaps as icon images.
#include <cstring>

#include "platform/bitmap.h"
#include "platform/bitmap_copy.h"
#include "platform/exceptions.h"
#include "platform/icon_file.h"
#include "platform/bmp_headers.h"

namespace platform::ico {

namespace {

// The colour rows of an image as a BMP file image, with the picture's own
// height.
std::vector<std::uint8_t> ColorBmpOf(const IconImage& image) {
  // The colour table exists only up to 8 bits per pixel, at 4 bytes per entry: 16 colours give 64
  // bytes.
  const std::size_t table = image.bitCount <= 8 ? 4 * static_cast<std::size_t>(image.colorCount) : 0;
  // Only the colour rows are taken, not the AND mask, which is why the header gets image.height
  // and not twice it.
  const std::size_t pixels = image.ColorStride() * image.height;
  const std::size_t offBits = kBmpFileHeaderSize + kBmpInfoHeaderSize + table;
  std::vector<std::uint8_t> bmp;
  bmp.reserve(offBits + pixels);
  AppendBmpFileHeader(bmp, static_cast<std::uint32_t>(offBits + pixels),
                      static_cast<std::uint32_t>(offBits));
  AppendBmpInfoHeader(bmp, image.width, image.height, image.bitCount, 0, 0,
                      static_cast<std::uint32_t>(table / 4));
  const std::uint8_t* data = image.Data();
  bmp.insert(bmp.end(), data + image.headerSize, data + image.headerSize + table);
  const std::uint8_t* rows = data + image.ColorOffset();
  bmp.insert(bmp.end(), rows, rows + pixels);
  return bmp;
}

bool UsesAlpha(const IconImage& image) {
  // Only 32-bit images can use alpha, and only when some pixel's alpha byte is non-zero; all-zero
  // alpha falls back to the AND mask.
  if (image.bitCount != 32) return false;
  const std::uint8_t* rows = image.Data() + image.ColorOffset();
  for (std::int32_t y = 0; y < image.height; ++y)
    for (std::int32_t x = 0; x < image.width; ++x)
      if (rows[y * image.ColorStride() + 4 * static_cast<std::size_t>(x) + 3] != 0) return true;
  return false;
}

// Whether pixel (x, y) of the picture (row 0 at the top) is transparent.
bool Transparent(const IconImage& image, bool alpha, std::int32_t x, std::int32_t y) {
  // File rows run bottom-up: with height 32, picture row 0 is file row 31.
  const std::size_t fileRow = static_cast<std::size_t>(image.height - 1 - y);
  if (alpha)
    return image.Data()[image.ColorOffset() + fileRow * image.ColorStride() + 4 * static_cast<std::size_t>(x) + 3] < 128;
  const std::uint8_t* row = image.Data() + image.MaskOffset() + fileRow * image.MaskStride();
  // The leftmost pixel is the most significant bit: x = 10 reads byte 1, bit 5.
  return ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0;
}

// A 24-bit bitmap holding a copy of the picture of a bitmap object.
void LoadCopy(TBitmap& bitmap, HBITMAP source) {
  // Copying lets the caller keep its source. The 24-bit format gives every ScanLine 3 bytes per
  // pixel, as ImageOfBitmaps reads them.
  const HBITMAP copy = CopyBitmap(source);
  if (copy == 0) RaiseInvalidIcon();
  bitmap.SetHandle(copy);
  bitmap.SetPixelFormat(pf24bit);
}

std::vector<std::uint8_t> InfoHeader24(std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> header;
  // The height is doubled because icon image headers count the colour and mask rows together: 32 ×
  // 32 is written as 32 × 64.
  AppendBmpInfoHeader(header, width, 2 * height, 24, 0, 0, 0);
  return header;
}

}  // namespace

HBITMAP ColorBitmapOf(const IconImage& image) {
  std::vector<std::uint8_t> bmp = ColorBmpOf(image);
  if (UsesAlpha(image)) {
    // Transparent pixels become black, so that drawing leaves what is under
    // them alone.
    std::uint8_t* rows = bmp.data() + (bmp.size() - image.ColorStride() * image.height);
    // rows points at the last ColorStride × height bytes of the BMP, where its pixels lie.
    for (std::int32_t y = 0; y < image.height; ++y)
      for (std::int32_t x = 0; x < image.width; ++x) {
        std::uint8_t* pixel = rows + y * image.ColorStride() + 4 * static_cast<std::size_t>(x);
        // The threshold 128 matches Transparent, so the colour bitmap and the mask agree on which
        // pixels are cleared.
        if (pixel[3] < 128) std::memset(pixel, 0, 4);
      }
  }
  TMemoryStream stream;
  stream.WriteBuffer(bmp.data(), static_cast<std::int64_t>(bmp.size()));
  stream.SetPosition(0);
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  // TBitmap decodes the BMP, and ReleaseHandle hands its bitmap object to the caller to delete.
  return bitmap.ReleaseHandle();
}

HBITMAP MaskBitmapOf(const IconImage& image) {
  const bool alpha = UsesAlpha(image);
  // Mask rows are padded to 2 bytes and run top-down here: a width of 20 gives (20 + 15) / 16 × 2
  // = 4 bytes.
  const std::size_t stride = (static_cast<std::size_t>(image.width) + 15) / 16 * 2;
  std::vector<std::uint8_t> bits(stride * image.height, 0);
  for (std::int32_t y = 0; y < image.height; ++y)
    for (std::int32_t x = 0; x < image.width; ++x)
      if (Transparent(image, alpha, x, y))
        bits[y * stride + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  const HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, bits.data());
  if (mask == 0) RaiseOutOfMemory();
  return mask;
}

IconImage ImageOfBitmaps(HBITMAP color, HBITMAP mask) {
  TBitmap picture;
  LoadCopy(picture, color);
  TBitmap transparency;
  LoadCopy(transparency, mask);
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      transparency.GetWidth() != width || transparency.GetHeight() != height)
    RaiseInvalidIcon();
  IconImage image;
  image.width = width;
  image.height = height;
  image.bitCount = 24;
  image.headerSize = kInfoHeaderSize;
  std::vector<std::uint8_t> data = InfoHeader24(width, height);
  // The buffer is zero-filled, so every mask bit starts opaque and row padding stays 0.
  data.resize(image.MaskOffset() + image.MaskStride() * height, 0);
  for (int y = 0; y < height; ++y) {
    const std::size_t fileRow = static_cast<std::size_t>(height - 1 - y);
    // Each top-down ScanLine row lands in the matching bottom-up file row, at 3 bytes per pixel.
    std::memcpy(data.data() + image.ColorOffset() + fileRow * image.ColorStride(),
                picture.ScanLine(y), 3 * static_cast<std::size_t>(width));
    const auto* maskRow = static_cast<const std::uint8_t*>(transparency.ScanLine(y));
    std::uint8_t* bits = data.data() + image.MaskOffset() + fileRow * image.MaskStride();
    // Any non-black mask pixel marks that pixel transparent.
    for (int x = 0; x < width; ++x)
      if (maskRow[3 * x] | maskRow[3 * x + 1] | maskRow[3 * x + 2])
        bits[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  }
  image.length = data.size();
  image.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
  return image;
}

}  // namespace platform::ico
