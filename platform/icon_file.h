// The .ico file format: reading and writing the images of a file, and
// turning an image into bitmaps and back. Internal to the framework (TIcon
// uses it).
//
// A file is a 6-byte header (reserved 0, type 1, image count), one 16-byte
// directory entry per image (width, height, colour count, reserved, planes,
// bits per pixel, byte count, offset from the start of the file), and the
// images. Each image is a device-independent bitmap without file header: a
// BITMAPINFOHEADER whose height counts both halves, the colour table, the
// colour (XOR) rows and the 1-bit AND mask rows, bottom-up, each row padded
// to 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi.h"
#include "platform/stream.h"

namespace platform::ico {

// The largest side an image may have (the directory cannot say more).
inline constexpr std::int32_t kMaxSide = 256;

// One image, checked, as it lies in the file's bytes (shared by the images
// of one file, so that a file is held in memory once).
struct IconImage {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::size_t offset = 0;  // of the image's BITMAPINFOHEADER in bytes
  std::size_t length = 0;  // header, colour table, colour rows, mask rows
  std::int32_t width = 0;
  std::int32_t height = 0;  // of the picture (half the header's height)
  std::uint16_t bitCount = 0;
  std::uint32_t headerSize = 0;
  std::uint32_t colorCount = 0;  // colour table entries

  const std::uint8_t* Data() const { return bytes->data() + offset; }
  std::size_t ColorStride() const { return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4; }
  std::size_t MaskStride() const { return (static_cast<std::size_t>(width) + 31) / 32 * 4; }
  std::size_t ColorOffset() const { return headerSize + 4 * static_cast<std::size_t>(colorCount); }
  std::size_t MaskOffset() const { return ColorOffset() + ColorStride() * height; }
};

inline constexpr std::size_t kInfoHeaderSize = 40;

// Reads a file from the stream's position; raises EInvalidGraphic for
// anything damaged or unsupported. Leaves the stream after the last image.
std::vector<IconImage> ReadIconFile(TStream& stream);
void WriteIconFile(TStream& stream, const std::vector<IconImage>& images);

// The image's colours as a new bitmap (its own format: indexed images keep
// their colour table) and its mask as a new monochrome bitmap; both owned by
// the caller.
HBITMAP ColorBitmapOf(const IconImage& image);
HBITMAP MaskBitmapOf(const IconImage& image);
// A 24-bit image of a colour bitmap and a mask of the same size (a mask
// pixel that is not black is transparent).
IconImage ImageOfBitmaps(HBITMAP color, HBITMAP mask);

}  // namespace platform::ico
