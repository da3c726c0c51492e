// Pixel layouts of bitmap memory and the row codecs over them: reading a run
// of pixels as values, writing values back, and finding the nearest entry of
// a colour table. The drawing layer works on two kinds of pixel values:
// indices (1-, 4- and 8-bit bitmaps) and colours as 0x00RRGGBB (everything
// else). Internal to the drawing layer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/heap.h"
#include "platform/types.h"

namespace platform::gdi {

// A colour as the drawing layer computes with it: blue in bits 0-7, green in
// 8-15, red in 16-23, so that a 32-bit BGRX pixel read as a little-endian
// word is its colour.
using Rgb = std::uint32_t;

constexpr Rgb RgbOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return (static_cast<Rgb>(red) << 16) | (static_cast<Rgb>(green) << 8) | blue;
}
constexpr Rgb RgbFromColorref(COLORREF c) {
  return RgbOf(GetRValue(c), GetGValue(c), GetBValue(c));
}
constexpr COLORREF ColorrefFromRgb(Rgb c) {
  return RGB(static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
             static_cast<std::uint8_t>(c));
}
constexpr Rgb RgbFromQuad(const RGBQUAD& q) { return RgbOf(q.rgbRed, q.rgbGreen, q.rgbBlue); }
constexpr RGBQUAD QuadFromRgb(Rgb c) {
  return RGBQUAD{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                 static_cast<std::uint8_t>(c >> 16), 0};
}

inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kWhite = 0xFFFFFF;

// The colour masks of the common direct-colour layouts (red, green, blue).
inline constexpr std::array<std::uint32_t, 3> kMasks888{0xFF0000, 0x00FF00, 0x0000FF};
inline constexpr std::array<std::uint32_t, 3> kMasks555{0x7C00, 0x03E0, 0x001F};
inline constexpr std::array<std::uint32_t, 3> kMasks565{0xF800, 0x07E0, 0x001F};
inline constexpr std::array<std::uint32_t, 3> kMasks444{0x0F00, 0x00F0, 0x000F};

// How a bitmap's memory is laid out. Rows are top-down and 4-byte aligned.
struct BitmapFormat {
  int bitsPerPixel = 32;        // 1, 4, 8, 16, 24 or 32
  bool deviceDependent = true;  // a DDB: 1 bit monochrome or 32-bit BGRX
  std::array<std::uint32_t, 3> masks = kMasks888;  // 16 and 32 bits
  std::vector<RGBQUAD> colors;  // the colour table of an indexed DIB (0..256)

  bool Indexed() const { return bitsPerPixel <= 8; }
  bool MonochromeDdb() const { return deviceDependent && bitsPerPixel == 1; }

  static BitmapFormat Device() { return {}; }
  static BitmapFormat MonochromeDevice() { return {1, true, {}, {}}; }
  static BitmapFormat Direct(int bits, std::array<std::uint32_t, 3> masks) {
    return {bits, false, masks, {}};
  }
  static BitmapFormat Indexed(int bits, std::vector<RGBQUAD> colors) {
    return {bits, false, {}, std::move(colors)};
  }
};

// True when both formats store the same pixel values with the same meaning.
bool SameLayout(const BitmapFormat& a, const BitmapFormat& b);

// Bytes per row of a picture width at a bit depth, 4-byte aligned; -1 when
// the width is negative or the row would not fit in 31 bits.
std::int64_t RowStride(std::int64_t width, int bitsPerPixel);

// The 16 colours of the standard 4-bit table, and the 20 static colours of
// the system palette (10 at the start, 10 at the end).
const std::array<Rgb, 16>& VgaColors();
const std::array<Rgb, 20>& StaticColors();

// Reads and writes runs of pixels of one layout. Indexed layouts give
// indices (a monochrome DDB gives 0 and 1, meaning black and white);
// direct-colour layouts give Rgb values.
class PixelCodec {
 public:
  explicit PixelCodec(const BitmapFormat& format);

  bool Indexed() const { return indexed_; }
  int BitsPerPixel() const { return bits_; }
  // The colours of an indexed layout (black beyond the table's end).
  const Rgb* Table() const { return table_.data(); }
  int TableSize() const { return tableSize_; }
  // The colour of a pixel value.
  Rgb ColorOf(std::uint32_t value) const { return indexed_ ? table_[value & 0xFF] : value; }
  // The largest value a pixel can hold.
  std::uint32_t ValueMask() const { return indexed_ ? (1u << bits_) - 1 : 0xFFFFFFu; }

  // count pixels from column x of a row.
  void Read(const std::uint8_t* row, int x, int count, std::uint32_t* out) const;
  // The pixels at the given columns of a row.
  void ReadAt(const std::uint8_t* row, const int* columns, int count, std::uint32_t* out) const;
  void Write(std::uint8_t* row, int x, int count, const std::uint32_t* values) const;
  // count copies of one value from column x.
  void Fill(std::uint8_t* row, int x, int count, std::uint32_t value) const;

 private:
  struct Channel {
    int shift = 0;
    int width = 0;
    std::array<std::uint8_t, 256> expand{};  // value → 8 bits, widths up to 8
  };
  enum class Kind : std::uint8_t { k1, k4, k8, k16, k24, k32, k32Masked };

  template <class Columns>
  void ReadImpl(const std::uint8_t* row, Columns column, int count, std::uint32_t* out) const;
  Rgb Decode(std::uint32_t pixel) const;
  std::uint32_t Encode(Rgb color) const;

  Kind kind_;
  int bits_;
  bool indexed_;
  int tableSize_ = 0;
  std::array<Rgb, 256> table_{};
  std::array<Channel, 3> channels_{};
};

// The nearest entry of a colour table: the least sum of squared differences,
// the lowest index on ties; 0 for an empty table.
std::uint32_t NearestIndex(const Rgb* table, int count, Rgb color);

// NearestIndex with an exact cache of the colours already asked, for
// converting many pixels. A colour not in the cache is searched from the
// entries nearest in green outward, which stops long before the end of the
// table for most colours.
class NearestColor {
 public:
  NearestColor(const Rgb* table, int count);

  std::uint32_t Find(Rgb color) {
    std::uint64_t& slot = cache_[Hash(color)];
    const std::uint64_t key = color | kValid;
    if (static_cast<std::uint32_t>(slot) == key) return static_cast<std::uint32_t>(slot >> 32);
    const std::uint32_t index = Search(color);
    slot = (static_cast<std::uint64_t>(index) << 32) | key;
    return index;
  }

 private:
  static constexpr int kCacheBits = 16;
  static constexpr std::uint32_t kValid = 0x01000000;
  static std::uint32_t Hash(Rgb color) { return (color * 0x9E3779B1u) >> (32 - kCacheBits); }
  std::uint32_t Search(Rgb color) const;

  int count_;
  std::array<Rgb, 256> sorted_{};               // the entries by increasing green
  std::array<std::uint8_t, 256> indexOf_{};     // their indices in the table
  HeapArray<std::uint64_t> cache_;  // zeroed: an empty slot never matches
};

}  // namespace platform::gdi
