// Palettes built by the octree quantizer.
#include <array>

#include "reduce/octree_quantizer.h"

namespace gif {

namespace {

// Leaves 20 of 256 entries for system colours: 10 + 236 + 10.
constexpr std::int32_t kSystemColorLimit = 236;
// Picture colours fill entries 10..245, between the two runs of system colours.
constexpr std::int32_t kFirstPictureEntry = 10;

// The stock palette's entries 0-9 at the start, 10-19 at the end (246-255).
void PlaceSystemColors(std::vector<platform::PALETTEENTRY>& entries) {
  platform::PALETTEENTRY system[20] = {};
  // Reads the stock default palette's first 20 entries.
  platform::GetPaletteEntries(platform::GetStockObject(platform::DEFAULT_PALETTE), 0, 20, system);
  for (int i = 0; i < 10; ++i) {
    entries[static_cast<std::size_t>(i)] = system[i];
    entries[static_cast<std::size_t>(246 + i)] = system[10 + i];
  }
}

}  // namespace

platform::HPALETTE OctreePaletteFromReader(TDIBReader& reader, std::int32_t colorCount,
                                           std::int32_t leafDepth, bool withSystemColors) {
  platform::LOGPALETTE description;
  description.palVersion = 0x300;
  // With system colours the palette always has 256 entries; otherwise it has exactly colorCount.
  description.palPalEntry.resize(static_cast<std::size_t>(withSystemColors ? 256 : colorCount));
  std::array<platform::RGBQUAD, 256> table{};
  const std::int32_t limit = withSystemColors ? kSystemColorLimit : colorCount;
  const std::int32_t first = withSystemColors ? kFirstPictureEntry : 0;
  if (withSystemColors) PlaceSystemColors(description.palPalEntry);
  {
    // Scoped so that the quantizer and its tree are destroyed once the leaf colours are in table,
    // before the palette is created.
    TColorQuantizer quantizer(limit, leafDepth);
    quantizer.AddPixels(reader);
    // table starts zeroed, and only as many entries as there are leaves are written. With 100
    // leaves and system colours, entries 110..245 stay black.
    quantizer.CollectLeafColors(table.data());
  }
  for (std::int32_t i = 0; i < limit; ++i) {
    const platform::RGBQUAD& quad = table[static_cast<std::size_t>(i)];
    description.palPalEntry[static_cast<std::size_t>(first + i)] =
        platform::PALETTEENTRY{quad.rgbRed, quad.rgbGreen, quad.rgbBlue, 0};
  }
  return platform::CreatePalette(description);
}

platform::HPALETTE OctreePaletteFromBitmap(platform::TBitmap& bitmap, std::int32_t colorCount,
                                           std::int32_t leafDepth, bool withSystemColors) {
  TDIBReader reader(bitmap, platform::pf24bit);
  // The bitmap is read through a 24-bit reader, matching the three bytes per pixel that AddPixels
  // steps over.
  return OctreePaletteFromReader(reader, colorCount, leafDepth, withSystemColors);
}

}  // namespace gif
