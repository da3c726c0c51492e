// Palettes: creation limits, entries of palettes of many sizes, nearest
// colours, the stock default palette and the halftone palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "platform/gdi.h"

namespace platform {
namespace {

// Asks first with a null buffer and count 0 for the number of entries and sizes the vector to
// that. It then copies and trims to the count the second call reports, so an empty palette gives
// an empty vector.
std::vector<PALETTEENTRY> Entries(HPALETTE palette) {
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
  entries.resize(GetPaletteEntries(palette, 0, static_cast<std::uint32_t>(entries.size()),
                                   entries.data()));
  return entries;
}

// Each entry comes from its index: red is the index's low byte, green is 255 minus it, blue is i *
// 7 truncated to a byte, and flags are i % 3. For i = 300 that gives 44, 211, 52 and 0. Indices
// 256 apart share all three colours, because 256 * 7 = 1792 is a multiple of 256.
std::vector<PALETTEENTRY> Ramp(std::size_t count) {
  std::vector<PALETTEENTRY> entries(count);
  for (std::size_t i = 0; i < count; ++i)
    entries[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i % 256),
                  static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i % 3)};
  return entries;
}

TEST(GdiPalette, PalettesOfEverySizeKeepTheirEntries) {
  // The sizes run from empty up to 1024, one below the count the creation test refuses; only the
  // 1024 case holds repeated colours.
  for (std::size_t count : {0u, 1u, 20u, 216u, 256u, 1024u}) {
    SCOPED_TRACE(count);
    LOGPALETTE log;
    log.palPalEntry = Ramp(count);
    const HPALETTE palette = CreatePalette(log);
    ASSERT_NE(palette, 0u);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), count);
    EXPECT_EQ(Entries(palette), log.palPalEntry);
    // Preset to 0xFFFF so that a GetObject that wrote nothing fails the size check; given a 2-byte
    // buffer, it is expected to write the entry count.
    std::uint16_t size = 0xFFFF;
    EXPECT_EQ(GetObject(palette, 2, &size), 2);
    EXPECT_EQ(size, count);

    const HPALETTE copy = CopyPalette(palette);
    EXPECT_NE(copy, palette);
    EXPECT_EQ(Entries(copy), log.palPalEntry);

    // Every entry is its own nearest colour unless an earlier one is equal.
    for (std::size_t i = 0; i < count; ++i) {
      const PALETTEENTRY& e = log.palPalEntry[i];
      // Finds the first entry with the same red, green and blue, ignoring flags. In the 1024 case
      // entry 300 matches entry 44, and the nearest-index search must return 44.
      const auto first = std::find_if(log.palPalEntry.begin(), log.palPalEntry.end(),
                                      [&](const PALETTEENTRY& o) {
                                        return o.peRed == e.peRed && o.peGreen == e.peGreen &&
                                               o.peBlue == e.peBlue;
                                      });
      // ASSERT stops the loop at the first mismatch instead of reporting up to 1024 failures.
      ASSERT_EQ(GetNearestPaletteIndex(palette, RGB(e.peRed, e.peGreen, e.peBlue)),
                static_cast<std::uint32_t>(first - log.palPalEntry.begin()));
    }
    DeleteObject(copy);
    DeleteObject(palette);
  }
}

TEST(GdiPalette, CreationRefusesOtherVersionsAndTooManyEntries) {
  LOGPALETTE log;
  // 1025 entries, one past the largest size accepted above; after that, a valid size with a
  // version other than the default one.
  log.palPalEntry = Ramp(1025);
  EXPECT_EQ(CreatePalette(log), 0u);
  log.palPalEntry = Ramp(4);
  log.palVersion = 0x200;
  EXPECT_EQ(CreatePalette(log), 0u);
}

TEST(GdiPalette, EntriesAreCopiedWithinRange) {
  LOGPALETTE log;
  log.palPalEntry = Ramp(10);
  const HPALETTE palette = CreatePalette(log);
  PALETTEENTRY buffer[8]{};
  EXPECT_EQ(GetPaletteEntries(palette, 7, 8, buffer), 3u);  // only 7, 8 and 9 exist
  EXPECT_EQ(buffer[0], log.palPalEntry[7]);
  EXPECT_EQ(GetPaletteEntries(palette, 10, 1, buffer), 0u);

  const PALETTEENTRY red{255, 0, 0, 0};
  const PALETTEENTRY twice[2] = {red, red};
  // Two entries from index 9 of a 10-entry palette: only one is written, and the palette does not
  // grow.
  EXPECT_EQ(SetPaletteEntries(palette, 9, 2, twice), 1u);
  EXPECT_EQ(Entries(palette)[9], red);
  EXPECT_EQ(Entries(palette).size(), 10u);
  DeleteObject(palette);
}

TEST(GdiPalette, NearestIndexTakesTheLowestOfEqualDistances) {
  LOGPALETTE log;
  log.palPalEntry = {{0, 0, 0, 0}, {100, 0, 0, 0}, {200, 0, 0, 0}, {100, 0, 0, 0}};
  const HPALETTE palette = CreatePalette(log);
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(150, 0, 0)), 1u);  // 1 and 2 tie
  // 151 lies 51 from entry 1 and 49 from entry 2, so entry 2 wins.
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(151, 0, 0)), 2u);
  // An exact match with both entry 1 and its duplicate 3 gives the lower index.
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(100, 0, 0)), 1u);
  // Green 40 weighs equally against every entry, and red 10 is nearer 0 than 100.
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(10, 40, 0)), 0u);
  DeleteObject(palette);
  LOGPALETTE empty;
  const HPALETTE none = CreatePalette(empty);
  // A palette with no entries has no nearest index and gives the all-ones value rather than 0.
  EXPECT_EQ(GetNearestPaletteIndex(none, 0), 0xFFFFFFFFu);
  DeleteObject(none);
}

// The twenty colours, built once on the first call. The default palette holds them in this order,
// and the halftone palette puts ten at each end.
const std::vector<PALETTEENTRY>& StaticColours() {
  static const std::vector<PALETTEENTRY> colours = {
      {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
      {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
      {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
      {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
      {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};
  return colours;
}

TEST(GdiPalette, TheDefaultPaletteHoldsTheTwentyStaticColours) {
  const HPALETTE palette = GetStockObject(DEFAULT_PALETTE);
  EXPECT_EQ(Entries(palette), StaticColours());
  const PALETTEENTRY black{};
  EXPECT_EQ(SetPaletteEntries(palette, 0, 1, &black), 0u);  // stock entries stay
}

TEST(GdiPalette, TheHalftonePaletteHasTheStaticColoursTheCubeAndGreys) {
  const HPALETTE palette = CreateHalftonePalette(0);
  const std::vector<PALETTEENTRY> entries = Entries(palette);
  ASSERT_EQ(entries.size(), 256u);
  const auto& statics = StaticColours();
  // Statics 0 to 9 open the palette, and statics 10 to 19 fill slots 246 to 255.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(entries[i], statics[i]) << i;
    EXPECT_EQ(entries[246 + i], statics[10 + i]) << i;
  }
  // Colours are kept as a set, so the cube is checked by presence wherever its entries lie.
  std::set<std::uint32_t> colours;
  for (const PALETTEENTRY& e : entries) colours.insert(RGB(e.peRed, e.peGreen, e.peBlue));
  // 216 cube colours, at levels 0, 51, 102, 153, 204 and 255 on each channel.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        EXPECT_TRUE(colours.count(RGB(51 * r, 51 * g, 51 * b))) << r << g << b;
  // Counts greys strictly inside slots 10 to 245 whose level is not a cube level; 10 + 216 + 20 +
  // 10 = 256.
  int greys = 0;
  for (int i = 10; i < 246; ++i)
    if (entries[i].peRed == entries[i].peGreen && entries[i].peGreen == entries[i].peBlue &&
        entries[i].peRed % 51 != 0)
      ++greys;
  EXPECT_EQ(greys, 20);
  // Black is static entry 0, so the lowest-index rule gives 0 even if black appears again later.
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(0, 0, 0)), 0u);
  DeleteObject(palette);
}

}  // namespace
}  // namespace platform
