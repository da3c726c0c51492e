// Colour lookups: for one red, green, blue colour, the palette index to use
// and the colour that index stands for. TFastColorLookup serves any palette
// through a cache of colour cells; the three arithmetic lookups serve only
// their own fixed palette (cube, grey ramp, black and white).
//
// The derived classes are final and define MatchColor in this header, so
// that code which knows the exact kind of lookup gets it inlined; everyone
// else calls it through the base.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gdi.h"
#include "platform/types.h"

namespace gif {

class TColorLookup {
 public:
  // Whether an answer may depend on the colours asked before: true unless a
  // class says otherwise.
  static constexpr bool kOrderFree = false;

  // Every lookup is made from a palette; the base ignores it.
  explicit TColorLookup(platform::HPALETTE /*palette*/) {}
  virtual ~TColorLookup() = default;
  TColorLookup(const TColorLookup&) = delete;
  TColorLookup& operator=(const TColorLookup&) = delete;

  // The palette index for the colour; the out-parameters receive that
  // entry's colour.
  virtual std::uint8_t MatchColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                  std::uint8_t& outRed, std::uint8_t& outGreen,
                                  std::uint8_t& outBlue) = 0;

  // How many palette entries the lookup can answer; 0: none at all.
  std::int32_t ColorCount() const { return colorCount_; }

 protected:
  void SetColorCount(std::int32_t count) { colorCount_ = count; }

 private:
  std::int32_t colorCount_ = 0;
};

// Any palette of up to 256 entries. Each colour cell (5 bits per component)
// keeps the index first answered for it: the palette's own colours claim
// their cells at construction (the lower index first), every other cell is
// decided by the first colour looked up in it (nearest entry by the sum of
// absolute differences, the lowest index on ties). Answers therefore depend
// on the order of the lookups.
class TFastColorLookup final : public TColorLookup {
 public:
  static constexpr std::int32_t kCellCount = 32768;

  explicit TFastColorLookup(platform::HPALETTE palette);

  std::uint8_t MatchColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          std::uint8_t& outRed, std::uint8_t& outGreen,
                          std::uint8_t& outBlue) override {
    const std::uint32_t cell = CellOf(red, green, blue);
    std::uint32_t answer = cellAnswer_[cell];
    if (answer == kNoAnswer && cellCache_[cell] < 0) {
      Search(cell, red, green, blue);
      answer = cellAnswer_[cell];
    }
    outRed = static_cast<std::uint8_t>(answer >> 8);
    outGreen = static_cast<std::uint8_t>(answer >> 16);
    outBlue = static_cast<std::uint8_t>(answer >> 24);
    return static_cast<std::uint8_t>(answer);
  }

  // (blue >> 3) × 1024 + (green >> 3) × 32 + (red >> 3): blue in the top
  // five bits, then green, then red (written so that the three parts are
  // formed side by side).
  static std::uint32_t CellOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return (blue & 0xF8u) << 7 | (green & 0xF8u) << 2 | static_cast<std::uint32_t>(red) >> 3;
  }

  const std::array<platform::PALETTEENTRY, 256>& EntryCopy() const { return entryCopy_; }
  // -1 for a cell without an answer yet.
  const std::array<std::int16_t, kCellCount>& CellCache() const { return cellCache_; }

 private:
  std::int32_t Search(std::uint32_t cell, std::uint8_t red, std::uint8_t green,
                      std::uint8_t blue);
  // Stores the index as the cell's answer.
  void Answer(std::size_t cell, std::int32_t index);

  std::array<platform::PALETTEENTRY, 256> entryCopy_{};
  std::array<std::int16_t, kCellCount> cellCache_;
  // The answer of every cell as one word: index, red, green and blue from
  // the low byte up, kNoAnswer while CellCache has none (entry 255 being
  // white gives the same word, so CellCache decides then). One read on the
  // way from a colour to its palette colour.
  static constexpr std::uint32_t kNoAnswer = 0xFFFFFFFF;
  std::array<std::uint32_t, kCellCount> cellAnswer_;
  // The entries' components side by side for the search; slots from
  // ColorCount on are far away from every colour, so they never win.
  std::array<std::int16_t, 256> reds_;
  std::array<std::int16_t, 256> greens_;
  std::array<std::int16_t, 256> blues_;
};

// The 216-colour cube: each component's level is (c + 3) div 51.
class TNetscapeColorLookup final : public TColorLookup {
 public:
  static constexpr bool kOrderFree = true;

  explicit TNetscapeColorLookup(platform::HPALETTE palette);

  // The indices of count pixels (blue, green, red each), as MatchColor
  // answers them, through tables of each component's share of the index.
  static void MapPixels(const std::uint8_t* source, std::uint8_t* target, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i, source += 3)
      target[i] = static_cast<std::uint8_t>(kShares.red[source[2]] + kShares.green[source[1]] +
                                            kShares.blue[source[0]]);
  }

  std::uint8_t MatchColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          std::uint8_t& outRed, std::uint8_t& outGreen,
                          std::uint8_t& outBlue) override {
    const std::uint32_t r = (red + 3u) / 51u;
    const std::uint32_t g = (green + 3u) / 51u;
    const std::uint32_t b = (blue + 3u) / 51u;
    outRed = static_cast<std::uint8_t>(r * 51u);
    outGreen = static_cast<std::uint8_t>(g * 51u);
    outBlue = static_cast<std::uint8_t>(b * 51u);
    return static_cast<std::uint8_t>(36u * r + 6u * g + b);
  }

 private:
  struct Shares {
    std::uint8_t red[256], green[256], blue[256];
  };
  static constexpr Shares kShares = [] {
    Shares shares{};
    for (unsigned c = 0; c < 256; ++c) {
      const unsigned level = (c + 3) / 51;
      shares.red[c] = static_cast<std::uint8_t>(36 * level);
      shares.green[c] = static_cast<std::uint8_t>(6 * level);
      shares.blue[c] = static_cast<std::uint8_t>(level);
    }
    return shares;
  }();
};

// The 256-grey ramp: grey = (77 red + 150 green + 29 blue) >> 8.
class TGrayScaleLookup final : public TColorLookup {
 public:
  static constexpr bool kOrderFree = true;

  explicit TGrayScaleLookup(platform::HPALETTE palette);

  static std::uint8_t Grey(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint8_t>((77u * red + 150u * green + 29u * blue) >> 8);
  }
  // The indices of count pixels (blue, green, red each).
  static void MapPixels(const std::uint8_t* source, std::uint8_t* target, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i, source += 3)
      target[i] = Grey(source[2], source[1], source[0]);
  }

  std::uint8_t MatchColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          std::uint8_t& outRed, std::uint8_t& outGreen,
                          std::uint8_t& outBlue) override {
    const std::uint8_t grey = Grey(red, green, blue);
    outRed = outGreen = outBlue = grey;
    return grey;
  }
};

// Black (0) and white (1): white when 77 red + 150 green + 29 blue > 32512.
class TMonochromeLookup final : public TColorLookup {
 public:
  static constexpr bool kOrderFree = true;

  explicit TMonochromeLookup(platform::HPALETTE palette);

  static bool White(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 77u * red + 150u * green + 29u * blue > 32512u;
  }
  // The indices of count pixels (blue, green, red each).
  static void MapPixels(const std::uint8_t* source, std::uint8_t* target, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i, source += 3)
      target[i] = White(source[2], source[1], source[0]) ? 1 : 0;
  }

  std::uint8_t MatchColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          std::uint8_t& outRed, std::uint8_t& outGreen,
                          std::uint8_t& outBlue) override {
    const bool white = White(red, green, blue);
    outRed = outGreen = outBlue = white ? 255 : 0;
    return white ? 1 : 0;
  }
};

}  // namespace gif
