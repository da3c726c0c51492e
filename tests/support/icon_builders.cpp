/*
 * Builds .ico files in memory for tests. IcoDib lays out one image the way the file stores it.
 * BuildIco writes the file header and one 16-byte directory entry per image, taking each size and
 * offset from the finished DIBs, then appends the DIBs in order. Pixels arrive top-down and are
 * written bottom-up into zeroed rows. PutPixel packs 1, 4, 8, 24 or 32 bits per pixel.
 */
#include "support/icon_builders.h"

#include "platform/little_endian.h"

namespace testing_support {

namespace {

using platform::Put16;
using platform::Put32;

// Row size in bytes, rounded up to a multiple of 4. Width 3 at 24 bits is 72 bits, so (72 + 31) /
// 32 * 4 = 12; width 3 at 1 bit gives 4.
std::size_t Stride(int width, int bits) { return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4; }

// Wider depths store the value's low bytes first, so 24 bits writes blue, green, red of 0xAARRGGBB
// and 32 bits adds alpha.
void PutPixel(std::uint8_t* row, int x, int bits, std::uint32_t value) {
  switch (bits) {
    // Values of 1 and 4 bits are ORed in, so the row must start zeroed; the leftmost pixel takes
    // the high bits of its byte.
    case 1: row[x / 8] |= static_cast<std::uint8_t>((value & 1) << (7 - x % 8)); break;
    case 4: row[x / 2] |= static_cast<std::uint8_t>((value & 15) << (x % 2 ? 0 : 4)); break;
    case 8: row[x] = static_cast<std::uint8_t>(value); break;
    default:
      for (int i = 0; i < bits / 8; ++i)
        row[x * (bits / 8) + i] = static_cast<std::uint8_t>(value >> (8 * i));
      break;
  }
}

}  // namespace

std::vector<std::uint8_t> IcoDib(const IcoImage& image) {
  std::vector<std::uint8_t> dib;
  // The info header holds: size 40, width, a doubled height covering colour and AND rows, 1 plane,
  // the depth, then zero for compression, image size and resolutions, the table size as colours
  // used, and zero important colours.
  Put32(dib, 40);
  Put32(dib, static_cast<std::uint32_t>(image.width));
  Put32(dib, static_cast<std::uint32_t>(2 * image.height));
  Put16(dib, 1);
  Put16(dib, static_cast<std::uint32_t>(image.bits));
  Put32(dib, 0);
  Put32(dib, 0);
  Put32(dib, 0);
  Put32(dib, 0);
  Put32(dib, static_cast<std::uint32_t>(image.table.size()));
  Put32(dib, 0);
  // Table entries are stored as blue, green, red and a zero byte.
  for (const platform::RGBQUAD& q : image.table) {
    dib.push_back(q.rgbBlue);
    dib.push_back(q.rgbGreen);
    dib.push_back(q.rgbRed);
    dib.push_back(0);
  }
  const std::size_t colorStride = Stride(image.width, image.bits);
  const std::size_t maskStride = Stride(image.width, 1);
  const std::size_t colors = dib.size();
  // Colour rows start after the header and table, and AND rows after the colour rows. Width 2,
  // height 2 at 8 bits with no table gives colours 40, masks 48 and 56 bytes in all.
  const std::size_t masks = colors + colorStride * image.height;
  dib.resize(masks + maskStride * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    // Top row y = 0 goes last, since DIB rows run bottom-up.
    const std::size_t fileRow = static_cast<std::size_t>(image.height - 1 - y);
    for (int x = 0; x < image.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
      PutPixel(dib.data() + colors + fileRow * colorStride, x, image.bits, image.pixels[i]);
      // An empty mask leaves every AND bit 0, so no pixel is marked transparent.
      if (!image.mask.empty() && image.mask[i])
        PutPixel(dib.data() + masks + fileRow * maskStride, x, 1, 1);
    }
  }
  return dib;
}

std::vector<std::uint8_t> BuildIco(const std::vector<IcoImage>& images) {
  std::vector<std::uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, static_cast<std::uint32_t>(images.size()));
  std::vector<std::vector<std::uint8_t>> dibs;
  for (const IcoImage& image : images) dibs.push_back(IcoDib(image));
  // The first image starts after the 6-byte header and 16 bytes per entry; with two images that is
  // 38.
  std::size_t offset = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    // A width or height of 256 wraps to 0, the byte value the format uses for that size.
    file.push_back(static_cast<std::uint8_t>(images[i].width % 256));
    file.push_back(static_cast<std::uint8_t>(images[i].height % 256));
    // The colour count is the table size only below 8 bits; 8 bits and above store 0.
    file.push_back(static_cast<std::uint8_t>(images[i].bits < 8 ? images[i].table.size() : 0));
    file.push_back(0);
    Put16(file, 1);
    Put16(file, static_cast<std::uint32_t>(images[i].bits));
    Put32(file, static_cast<std::uint32_t>(dibs[i].size()));
    Put32(file, static_cast<std::uint32_t>(offset));
    offset += dibs[i].size();
  }
  for (const auto& dib : dibs) file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

}  // namespace testing_support
