// Pixel conversion from the screen's format to blue, green, red, 0. The
// common 24-bit layout is copied row by row; any other layout goes through a
// per-depth loop with the pixel's byte order fixed at compile time and a
// table lookup per channel (or per index), so the loops never allocate and
// never call into Xlib.
#include "platform/screen_convert.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::x11 {

namespace {

// Finds where a channel's bits sit and builds a table from each raw value to 8 bits, rounded to
// nearest. For 0xF800 the shift is 11, the width 5 and top 31: value 31 maps to (31·510+31)/62 =
// 255, and 16 to (16·510+31)/62 = 132. A zero mask gives shift 0, mask 0 and a one-entry table
// holding 0, so that channel always reads 0.
PixelConverter::Channel MakeChannel(unsigned long mask) {
  PixelConverter::Channel channel;
  const std::uint32_t bits32 = static_cast<std::uint32_t>(mask);
  if (bits32 == 0) {
    channel.scale.assign(1, 0);
    return channel;
  }
  channel.shift = std::countr_zero(bits32);
  int width = std::bit_width(bits32 >> channel.shift);
  // For a 24-bit mask the shift grows by 8 and the width becomes 16, keeping the table at 65536
  // entries.
  if (width > 16) {  // only the top 16 bits can matter for 8 bits of result
    channel.shift += width - 16;
    width = 16;
  }
  const std::uint32_t top = (1u << width) - 1;
  channel.mask = top;
  channel.scale.resize(std::size_t{top} + 1);
  for (std::uint32_t v = 0; v <= top; ++v)
    channel.scale[v] = static_cast<std::uint8_t>((v * 255u * 2u + top) / (top * 2u));
  return channel;
}

// Yields the word whose bytes in memory are blue, green, red, 0 on any host, so ColorLookup copies
// it out with one memcpy.
std::uint32_t StoredBgrx(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  const std::uint8_t bytes[4] = {blue, green, red, 0};
  std::uint32_t stored;
  std::memcpy(&stored, bytes, sizeof stored);
  return stored;
}

// The pixel value at column x of a row, for a pixel size and byte order (for
// one bit per pixel, the bit order) fixed at compile time.
template <int Bits, bool MsbFirst>
inline std::uint32_t Fetch(const std::uint8_t* row, int x) {
  if constexpr (Bits == 32) {
    const std::uint8_t* p = row + 4 * x;
    // MsbFirst means the first byte in memory is the most significant.
    return MsbFirst ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                       std::uint32_t{p[2]} << 8 | p[3])
                    : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                       std::uint32_t{p[1]} << 8 | p[0]);
  } else if constexpr (Bits == 24) {
    const std::uint8_t* p = row + 3 * x;
    return MsbFirst ? (std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2])
                    : (std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
  } else if constexpr (Bits == 16) {
    const std::uint8_t* p = row + 2 * x;
    return MsbFirst ? (std::uint32_t{p[0]} << 8 | p[1]) : (std::uint32_t{p[1]} << 8 | p[0]);
  } else if constexpr (Bits == 8) {
    return row[x];
  } else if constexpr (Bits == 4) {
    const std::uint8_t byte = row[x >> 1];
    // With MSB first, even columns are in the high nibble; with LSB first, odd columns are.
    const bool high = ((x & 1) == 0) == MsbFirst;
    return high ? byte >> 4 : byte & 0x0Fu;
  } else {
    static_assert(Bits == 1);
    // Column 0 is bit 7 when MSB first, bit 0 otherwise.
    const int bit = MsbFirst ? 7 - (x & 7) : (x & 7);
    return (row[x >> 3] >> bit) & 1u;
  }
}

struct MaskLookup {
  const PixelConverter::Channel* channels;  // blue, green, red
  void operator()(std::uint32_t pixel, std::uint8_t* out) const {
    for (int c = 0; c < 3; ++c) {
      const PixelConverter::Channel& channel = channels[c];
      // The channels are ordered blue, green, red, so the bytes come out in that order.
      out[c] = channel.scale[(pixel >> channel.shift) & channel.mask];
    }
    out[3] = 0;
  }
};

struct ColorLookup {
  const std::uint32_t* colors;
  std::uint32_t mask;
  void operator()(std::uint32_t pixel, std::uint8_t* out) const {
    // mask is the table size minus one, a power of two minus one, so any pixel value lands inside
    // the table.
    std::memcpy(out, &colors[pixel & mask], 4);
  }
};

template <int Bits, bool MsbFirst, class Lookup>
void ConvertLoop(const XImage& image, int rows, std::uint8_t* out, std::ptrdiff_t stride,
                 const Lookup& lookup) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(image.data);
  for (int y = 0; y < rows; ++y) {
    // Each row starts bytes_per_line apart, which skips any padding at the end of the image's
    // rows.
    const std::uint8_t* row = data + std::ptrdiff_t{y} * image.bytes_per_line;
    std::uint8_t* target = out + y * stride;
    for (int x = 0; x < image.width; ++x) lookup(Fetch<Bits, MsbFirst>(row, x), target + 4 * x);
  }
}

template <int Bits, class Lookup>
void ConvertOrdered(const XImage& image, bool msbFirst, int rows, std::uint8_t* out,
                    std::ptrdiff_t stride, const Lookup& lookup) {
  // Turns the runtime byte order into a template argument, so the inner loop has no branch on it.
  if (msbFirst)
    ConvertLoop<Bits, true>(image, rows, out, stride, lookup);
  else
    ConvertLoop<Bits, false>(image, rows, out, stride, lookup);
}

template <class Lookup>
bool ConvertAny(const XImage& image, int rows, std::uint8_t* out, std::ptrdiff_t stride,
                const Lookup& lookup) {
  const bool msb = image.byte_order == MSBFirst;
  switch (image.bits_per_pixel) {
    case 32:
      ConvertOrdered<32>(image, msb, rows, out, stride, lookup);
      return true;
    case 24:
      ConvertOrdered<24>(image, msb, rows, out, stride, lookup);
      return true;
    case 16:
      ConvertOrdered<16>(image, msb, rows, out, stride, lookup);
      return true;
    case 8:
      ConvertOrdered<8>(image, msb, rows, out, stride, lookup);
      return true;
    case 4:
      ConvertOrdered<4>(image, msb, rows, out, stride, lookup);
      return true;
    case 1:
      // For one bit per pixel the order of bits within a byte comes from bitmap_bit_order, not
      // byte_order.
      ConvertOrdered<1>(image, image.bitmap_bit_order == MSBFirst, rows, out, stride, lookup);
      return true;
    default:
      // Any other pixel size leaves out untouched.
      return false;
  }
}

// Blue, green, red and a fourth byte in memory already: copy, clearing the
// fourth byte.
void CopyBgrxRows(const XImage& image, int rows, std::uint8_t* out, std::ptrdiff_t stride) {
  // On a little-endian host the fourth byte is the top byte of the loaded word, on a big-endian
  // host the bottom one, so this mask clears exactly that byte.
  constexpr std::uint32_t keep =
      std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
  const auto* data = reinterpret_cast<const std::uint8_t*>(image.data);
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* row = data + std::ptrdiff_t{y} * image.bytes_per_line;
    std::uint8_t* target = out + y * stride;
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, row + 4 * x, 4);
      pixel &= keep;
      std::memcpy(target + 4 * x, &pixel, 4);
    }
  }
}

}  // namespace

PixelConverter PixelConverter::ForMasks(unsigned long red, unsigned long green,
                                        unsigned long blue) {
  PixelConverter converter;
  // Kept blue first so each channel's index matches its output byte.
  converter.masks_ = {blue, green, red};
  for (int c = 0; c < 3; ++c) converter.channels_[c] = MakeChannel(converter.masks_[c]);
  return converter;
}

PixelConverter PixelConverter::ForColors(std::span<const XColor> cells, int depth) {
  PixelConverter converter;
  converter.indexed_ = true;
  // The table has 2 to 65536 entries; cells whose pixel lies beyond it are skipped, and values no
  // cell names stay black.
  const int bits = std::clamp(depth, 1, 16);
  converter.colors_.assign(std::size_t{1} << bits, StoredBgrx(0, 0, 0));
  for (const XColor& cell : cells) {
    if (cell.pixel >= converter.colors_.size()) continue;
    // The high byte of each 16-bit component is kept: 0xFFFF gives 255, 0x8000 gives 128.
    converter.colors_[cell.pixel] = StoredBgrx(static_cast<std::uint8_t>(cell.blue >> 8),
                                               static_cast<std::uint8_t>(cell.green >> 8),
                                               static_cast<std::uint8_t>(cell.red >> 8));
  }
  return converter;
}

bool PixelConverter::IsPlainBgrx(const XImage& image) const {
  // Only LSB-first 32-bit pixels with blue in the low byte are already blue, green, red, x in
  // memory; other masks or MSB-first order go through the general loop.
  return !indexed_ && image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
         masks_[0] == 0xFF && masks_[1] == 0xFF00 && masks_[2] == 0xFF0000;
}

bool PixelConverter::ConvertRows(const XImage& image, int rows, std::uint8_t* out,
                                 std::ptrdiff_t stride) const {
  if (IsPlainBgrx(image)) {
    CopyBgrxRows(image, rows, out, stride);
    return true;
  }
  if (indexed_) {
    const ColorLookup lookup{colors_.data(), static_cast<std::uint32_t>(colors_.size() - 1)};
    return ConvertAny(image, rows, out, stride, lookup);
  }
  return ConvertAny(image, rows, out, stride, MaskLookup{channels_.data()});
}

}  // namespace platform::x11
