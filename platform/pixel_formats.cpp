/*
 * Pixel helpers for bitmaps stored as rows: layout comparison, row size, two fixed palettes, a
 * codec per bit depth and nearest-palette lookups. PixelCodec is built once from a BitmapFormat
 * and then reads and writes runs of pixels in a row; indexed depths carry palette indices, the
 * others carry Rgb values with red in bits 16-23, green in 8-15 and blue in 0-7. Masked 16- and
 * 32-bit layouts pass through Decode and Encode, which use a shift and width per channel taken
 * from the masks. NearestColor and NearestIndex map an Rgb to the closest palette entry by squared
 * distance.
 */
#include "platform/pixel_formats.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"

namespace platform::gdi {

namespace {

std::uint32_t Load16(const std::uint8_t* p) {
  // Assembles the two bytes low byte first, whatever the host byte order.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}

std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  // memcpy reads four bytes at any alignment, in host byte order.
  std::memcpy(&v, p, 4);
  return v;
}

void Store16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// A value of `width` bits scaled to 8 bits by repeating its bit pattern, so
// that all-ones becomes 255 and zero stays 0.
std::uint8_t ExpandTo8(std::uint32_t value, int width) {
  // From 8 bits up only the top 8 are kept: width 10, value 1023 gives 255.
  if (width >= 8) return static_cast<std::uint8_t>(value >> (width - 8));
  std::uint32_t result = 0;
  // For width 5 and value 31 the shifts are 3 then -2: 248 | 7 = 255; value 16 gives 128 | 4 =
  // 132.
  for (int shift = 8 - width; shift > -width; shift -= width)
    result |= shift >= 0 ? value << shift : value >> -shift;
  return static_cast<std::uint8_t>(result);
}

// An 8-bit value reduced (or widened) to `width` bits.
std::uint32_t Narrow(std::uint32_t value8, int width) {
  // At 8 bits or fewer the low bits are dropped, 255 at width 5 giving 31; wider channels are
  // scaled with rounding, 255 at width 10 giving 1023 and 128 giving 514.
  if (width <= 8) return value8 >> (8 - width);
  const std::uint32_t max = (width >= 32) ? 0xFFFFFFFFu : (1u << width) - 1;
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(value8) * max + 127) / 255);
}

// Exactly the standard masks, which lets 32-bit pixels skip per-channel decoding.
bool IsStandard32(const std::array<std::uint32_t, 3>& masks) { return masks == kMasks888; }

}  // namespace

bool SameLayout(const BitmapFormat& a, const BitmapFormat& b) {
  if (a.bitsPerPixel != b.bitsPerPixel) return false;
  // A monochrome device bitmap matches only another monochrome device bitmap.
  if (a.MonochromeDdb() || b.MonochromeDdb()) return a.MonochromeDdb() && b.MonochromeDdb();
  if (a.Indexed()) return a.colors == b.colors;
  // 24-bit pixels have one fixed layout, so neither palette nor masks are compared.
  if (a.bitsPerPixel == 24) return true;
  return a.masks == b.masks;
}

std::int64_t RowStride(std::int64_t width, int bitsPerPixel) {
  if (width < 0 || width > 0x7FFFFFFF) return -1;
  // Each row is padded to a multiple of 32 bits: width 3 at 24 bits is 72 bits, rounded up to 96,
  // so 12 bytes. Widths above 0x7FFFFFFF are refused first, so the product fits in int64; -1
  // reports a negative width or a stride beyond 0x7FFFFFFF.
  const std::int64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
  return stride > 0x7FFFFFFF ? -1 : stride;
}

const std::array<Rgb, 16>& VgaColors() {
  static const std::array<Rgb, 16> colors{
      RgbOf(0, 0, 0),       RgbOf(128, 0, 0),   RgbOf(0, 128, 0),   RgbOf(128, 128, 0),
      RgbOf(0, 0, 128),     RgbOf(128, 0, 128), RgbOf(0, 128, 128), RgbOf(192, 192, 192),
      RgbOf(128, 128, 128), RgbOf(255, 0, 0),   RgbOf(0, 255, 0),   RgbOf(255, 255, 0),
      RgbOf(0, 0, 255),     RgbOf(255, 0, 255), RgbOf(0, 255, 255), RgbOf(255, 255, 255)};
  return colors;
}

const std::array<Rgb, 20>& StaticColors() {
  // The first eight and the last eight entries are those of VgaColors; four further colors sit
  // between them.
  static const std::array<Rgb, 20> colors{
      RgbOf(0, 0, 0),       RgbOf(128, 0, 0),     RgbOf(0, 128, 0),     RgbOf(128, 128, 0),
      RgbOf(0, 0, 128),     RgbOf(128, 0, 128),   RgbOf(0, 128, 128),   RgbOf(192, 192, 192),
      RgbOf(192, 220, 192), RgbOf(166, 202, 240), RgbOf(255, 251, 240), RgbOf(160, 160, 164),
      RgbOf(128, 128, 128), RgbOf(255, 0, 0),     RgbOf(0, 255, 0),     RgbOf(255, 255, 0),
      RgbOf(0, 0, 255),     RgbOf(255, 0, 255),   RgbOf(0, 255, 255),   RgbOf(255, 255, 255)};
  return colors;
}

// ---------------------------------------------------------------------------
// PixelCodec

PixelCodec::PixelCodec(const BitmapFormat& format)
    : bits_(format.bitsPerPixel), indexed_(format.Indexed()) {
  switch (bits_) {
    case 1: kind_ = Kind::k1; break;
    case 4: kind_ = Kind::k4; break;
    case 8: kind_ = Kind::k8; break;
    case 16: kind_ = Kind::k16; break;
    case 24: kind_ = Kind::k24; break;
    // Every depth other than 1, 4, 8, 16 and 24 is treated as 32-bit, masked unless the masks are
    // the standard ones.
    default: kind_ = IsStandard32(format.masks) ? Kind::k32 : Kind::k32Masked; break;
  }
  if (format.MonochromeDdb()) {
    // A monochrome device bitmap always maps 0 to black and 1 to white, whatever colors the format
    // holds.
    table_[0] = kBlack;
    table_[1] = kWhite;
    tableSize_ = 2;
  } else if (indexed_) {
    tableSize_ = static_cast<int>(std::min<std::size_t>(format.colors.size(), 256));
    for (int i = 0; i < tableSize_; ++i) table_[i] = RgbFromQuad(format.colors[i]);
  }
  for (int c = 0; c < 3 && (bits_ == 16 || bits_ == 32); ++c) {
    // Channels are set up only for 16 and 32 bits, and a 16-bit mask is cut to its low 16 bits;
    // shift is the mask's lowest set bit and width its bit count, so 0x07E0 gives shift 5, width
    // 6.
    const std::uint32_t mask = format.masks[c] & (bits_ == 16 ? 0xFFFFu : 0xFFFFFFFFu);
    Channel& channel = channels_[c];
    channel.shift = mask ? std::countr_zero(mask) : 0;
    channel.width = std::popcount(mask);
    // Channels of up to 8 bits get a table of all 2^width expansions, which Decode uses instead of
    // calling ExpandTo8.
    if (channel.width <= 8)
      for (std::uint32_t v = 0; v < (1u << channel.width); ++v)
        channel.expand[v] = ExpandTo8(v, channel.width);
  }
}

Rgb PixelCodec::Decode(std::uint32_t pixel) const {
  Rgb color = 0;
  for (int c = 0; c < 3; ++c) {
    const Channel& channel = channels_[c];
    if (channel.width == 0) continue;
    const std::uint32_t v =
        (pixel >> channel.shift) & (channel.width >= 32 ? 0xFFFFFFFFu : (1u << channel.width) - 1);
    const std::uint32_t v8 = channel.width <= 8 ? channel.expand[v] : ExpandTo8(v, channel.width);
    // With masks F800/07E0/001F, pixel 0xF800 has red 31, expanded to 255 and placed in bits
    // 16-23, giving 0xFF0000.
    color |= v8 << (16 - 8 * c);
  }
  return color;
}

std::uint32_t PixelCodec::Encode(Rgb color) const {
  std::uint32_t pixel = 0;
  for (int c = 0; c < 3; ++c) {
    const Channel& channel = channels_[c];
    if (channel.width == 0) continue;
    // Encode reverses Decode through Narrow: 0xFF0000 under the same masks encodes to 31 << 11 =
    // 0xF800.
    pixel |= Narrow((color >> (16 - 8 * c)) & 0xFF, channel.width) << channel.shift;
  }
  return pixel;
}

// The Columns functor maps an output slot to a column, so Read takes a contiguous run and ReadAt
// any list of columns through the same code.
template <class Columns>
void PixelCodec::ReadImpl(const std::uint8_t* row, Columns column, int count,
                          std::uint32_t* out) const {
  switch (kind_) {
    case Kind::k1:
      for (int i = 0; i < count; ++i) {
        const int x = column(i);
        // The leftmost pixel is the high bit: x = 10 reads byte 1, shifted right by 5.
        out[i] = (row[x >> 3] >> (7 - (x & 7))) & 1;
      }
      break;
    case Kind::k4:
      for (int i = 0; i < count; ++i) {
        const int x = column(i);
        // Even columns are the high nibble, odd ones the low nibble.
        out[i] = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
      }
      break;
    case Kind::k8:
      for (int i = 0; i < count; ++i) out[i] = row[column(i)];
      break;
    case Kind::k16:
      for (int i = 0; i < count; ++i) out[i] = Decode(Load16(row + 2 * column(i)));
      break;
    case Kind::k24:
      for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = row + 3 * column(i);
        // Byte 0 of each stored pixel goes to bits 0-7, the blue channel of the Rgb.
        out[i] = p[0] | (static_cast<std::uint32_t>(p[1]) << 8) |
                 (static_cast<std::uint32_t>(p[2]) << 16);
      }
      break;
    case Kind::k32:
      // Standard 32-bit pixels already hold the Rgb layout; the top byte is dropped.
      for (int i = 0; i < count; ++i) out[i] = Load32(row + 4 * column(i)) & 0xFFFFFFu;
      break;
    case Kind::k32Masked:
      for (int i = 0; i < count; ++i) out[i] = Decode(Load32(row + 4 * column(i)));
      break;
  }
}

void PixelCodec::Read(const std::uint8_t* row, int x, int count, std::uint32_t* out) const {
  ReadImpl(row, [x](int i) { return x + i; }, count, out);
}

void PixelCodec::ReadAt(const std::uint8_t* row, const int* columns, int count,
                        std::uint32_t* out) const {
  ReadImpl(row, [columns](int i) { return columns[i]; }, count, out);
}

void PixelCodec::Write(std::uint8_t* row, int x, int count, const std::uint32_t* values) const {
  switch (kind_) {
    case Kind::k1:
      for (int i = 0; i < count; ++i) {
        const int px = x + i;
        const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (px & 7));
        // Only bit 0 of each value is used; the bit is set or cleared so the other pixels in the
        // byte stay as they were.
        if (values[i] & 1)
          row[px >> 3] |= bit;
        else
          row[px >> 3] &= static_cast<std::uint8_t>(~bit);
      }
      break;
    case Kind::k4:
      for (int i = 0; i < count; ++i) {
        const int px = x + i;
        std::uint8_t& b = row[px >> 1];
        const std::uint8_t v = values[i] & 0x0F;
        b = (px & 1) ? static_cast<std::uint8_t>((b & 0xF0) | v)
                     : static_cast<std::uint8_t>((b & 0x0F) | (v << 4));
      }
      break;
    case Kind::k8:
      for (int i = 0; i < count; ++i) row[x + i] = static_cast<std::uint8_t>(values[i]);
      break;
    case Kind::k16:
      for (int i = 0; i < count; ++i) Store16(row + 2 * (x + i), Encode(values[i]));
      break;
    case Kind::k24:
      for (int i = 0; i < count; ++i) {
        std::uint8_t* p = row + 3 * (x + i);
        p[0] = static_cast<std::uint8_t>(values[i]);
        p[1] = static_cast<std::uint8_t>(values[i] >> 8);
        p[2] = static_cast<std::uint8_t>(values[i] >> 16);
      }
      break;
    case Kind::k32:
      // The top byte of each standard 32-bit pixel is written as zero.
      for (int i = 0; i < count; ++i) Store32(row + 4 * (x + i), values[i] & 0xFFFFFFu);
      break;
    case Kind::k32Masked:
      for (int i = 0; i < count; ++i) Store32(row + 4 * (x + i), Encode(values[i]));
      break;
  }
}

void PixelCodec::Fill(std::uint8_t* row, int x, int count, std::uint32_t value) const {
  constexpr int kChunk = 256;
  std::uint32_t values[kChunk];
  const int n = std::min(count, kChunk);
  for (int i = 0; i < n; ++i) values[i] = value;
  // One buffer of up to 256 copies is reused per chunk: a count of 600 writes 256, 256 and 88
  // pixels; a count of zero or less writes nothing.
  for (int done = 0; done < count; done += kChunk)
    Write(row, x + done, std::min(kChunk, count - done), values);
}

// ---------------------------------------------------------------------------
// NearestColor

NearestColor::NearestColor(const Rgb* table, int count) : count_(std::clamp(count, 0, 256)) {
  std::array<std::uint8_t, 256> order{};
  for (int i = 0; i < count_; ++i) order[i] = static_cast<std::uint8_t>(i);
  // Stable sorting by green keeps equal greens in palette order; indexOf_ maps each sorted slot
  // back to its palette index.
  std::stable_sort(order.begin(), order.begin() + count_, [table](std::uint8_t a, std::uint8_t b) {
    return ((table[a] >> 8) & 0xFF) < ((table[b] >> 8) & 0xFF);
  });
  for (int i = 0; i < count_; ++i) {
    sorted_[i] = table[order[i]];
    indexOf_[i] = order[i];
  }
  cache_ = AllocateZeroed<std::uint64_t>(std::size_t{1} << kCacheBits);
}

std::uint32_t NearestColor::Search(Rgb color) const {
  const int r = static_cast<int>((color >> 16) & 0xFF);
  const int g = static_cast<int>((color >> 8) & 0xFF);
  const int b = static_cast<int>(color & 0xFF);
  int bestDistance = 0x7FFFFFFF;
  int best = 256;
  // Entries whose green alone is farther than the best distance cannot win
  // nor tie, and every entry beyond them in that direction is farther still.
  auto visit = [&](int k) {
    const Rgb e = sorted_[k];
    const int dg = static_cast<int>((e >> 8) & 0xFF) - g;
    if (dg * dg > bestDistance) return false;
    const int dr = static_cast<int>((e >> 16) & 0xFF) - r;
    const int db = static_cast<int>(e & 0xFF) - b;
    const int distance = dr * dr + dg * dg + db * db;
    // Ties go to the smaller palette index, the same choice NearestIndex makes by keeping the
    // first minimum.
    if (distance < bestDistance || (distance == bestDistance && indexOf_[k] < best)) {
      bestDistance = distance;
      best = indexOf_[k];
    }
    return true;
  };
  // Starts where the sorted greens reach the target's green and walks outward in both directions
  // in turn; each direction stops at its first entry pruned by green.
  int up = static_cast<int>(
      std::lower_bound(sorted_.begin(), sorted_.begin() + count_, static_cast<Rgb>(g),
                       [](Rgb e, Rgb green) { return ((e >> 8) & 0xFF) < green; }) -
      sorted_.begin());
  int down = up - 1;
  bool goUp = up < count_, goDown = down >= 0;
  while (goUp || goDown) {
    if (goUp) goUp = visit(up) && ++up < count_;
    if (goDown) goDown = visit(down) && --down >= 0;
  }
  // 256 stays only when the palette is empty, since the first visit always beats the initial
  // distance; that case yields index 0.
  return best == 256 ? 0 : static_cast<std::uint32_t>(best);
}

std::uint32_t NearestIndex(const Rgb* table, int count, Rgb color) {
  const int r = static_cast<int>((color >> 16) & 0xFF);
  const int g = static_cast<int>((color >> 8) & 0xFF);
  const int b = static_cast<int>(color & 0xFF);
  std::uint32_t best = 0;
  int bestDistance = 0x7FFFFFFF;
  // A linear scan: the first entry at the smallest distance wins, an exact match ends the scan,
  // and an empty table gives 0.
  for (int i = 0; i < count; ++i) {
    const int dr = static_cast<int>((table[i] >> 16) & 0xFF) - r;
    const int dg = static_cast<int>((table[i] >> 8) & 0xFF) - g;
    const int db = static_cast<int>(table[i] & 0xFF) - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint32_t>(i);
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace platform::gdi
