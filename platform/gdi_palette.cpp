// Logical palettes: creation, entries, nearest-colour search, the halftone
// palette.
#include <algorithm>

#include "platform/gdi_objects.h"
#include "platform/system_error.h"

namespace platform {

using namespace gdi;

namespace {

// CreatePalette refuses a logical palette with more entries than this; an empty one is accepted.
constexpr std::size_t kMaxPaletteEntries = 1024;

// Takes the entries by value, so CreatePalette and CopyPalette each hand over a copy of their
// source.
HPALETTE AddPalette(std::vector<PALETTEENTRY> entries) {
  auto palette = std::make_unique<PaletteObject>();
  palette->entries = std::move(entries);
  return AddObject(std::move(palette));
}

}  // namespace

namespace gdi {

// As the shifts read it, Rgb 0x336699 becomes red 0x33, green 0x66 and blue 0x99, with flags 0.
PALETTEENTRY EntryOf(Rgb c) {
  return PALETTEENTRY{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                      static_cast<std::uint8_t>(c), 0};
}

std::vector<PALETTEENTRY> EntriesOf(const Rgb* colors, std::size_t count) {
  std::vector<PALETTEENTRY> entries(count);
  for (std::size_t i = 0; i < count; ++i) entries[i] = EntryOf(colors[i]);
  return entries;
}

// Ten static colours, 216 cube colours, 20 greys, then the other ten static colours: 256 entries,
// as reserved. StaticColors must hold at least 20 colours.
std::vector<PALETTEENTRY> HalftoneEntries() {
  std::vector<PALETTEENTRY> entries;
  entries.reserve(256);
  const auto& statics = StaticColors();
  for (int i = 0; i < 10; ++i) entries.push_back(EntryOf(statics[i]));
  // Blue varies fastest, so (51r, 51g, 51b) lands at index 10 + 36r + 6g + b.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        entries.push_back(EntryOf(RgbOf(static_cast<std::uint8_t>(51 * r),
                                        static_cast<std::uint8_t>(51 * g),
                                        static_cast<std::uint8_t>(51 * b))));
  // The 20 grey levels that neither the colour cube nor black and white
  // already hold: 255 × k / 21, rounded, for k = 1..20.
  for (int k = 1; k <= 20; ++k) {
    // Adding 10, about half of 21, rounds to the nearest: k = 1 gives 265 / 21 = 12, and k = 20
    // gives 5110 / 21 = 243.
    const auto level = static_cast<std::uint8_t>((255 * k + 10) / 21);
    entries.push_back(EntryOf(RgbOf(level, level, level)));
  }
  for (int i = 10; i < 20; ++i) entries.push_back(EntryOf(statics[i]));
  return entries;
}

}  // namespace gdi

HPALETTE CreatePalette(const LOGPALETTE& logPalette) {
  if (logPalette.palVersion != 0x300 || logPalette.palPalEntry.size() > kMaxPaletteEntries) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return AddPalette(logPalette.palPalEntry);
}

std::uint32_t GetPaletteEntries(HPALETTE handle, std::uint32_t start, std::uint32_t count,
                                PALETTEENTRY* entries) {
  const PaletteObject* palette = FindPalette(handle);
  if (palette == nullptr) return 0;
  const std::size_t size = palette->entries.size();
  // A null buffer asks only for the entry count; start and count are then ignored.
  if (entries == nullptr) return static_cast<std::uint32_t>(size);
  if (start >= size) return 0;
  // Copies are clipped to the end: with 16 entries, start 10 and count 20, six entries are copied
  // and 6 is returned. A start past the end returns 0 without setting the last error.
  const std::size_t n = std::min<std::size_t>(count, size - start);
  std::copy_n(palette->entries.begin() + start, n, entries);
  return static_cast<std::uint32_t>(n);
}

std::uint32_t SetPaletteEntries(HPALETTE handle, std::uint32_t start, std::uint32_t count,
                                const PALETTEENTRY* entries) {
  PaletteObject* palette = FindPalette(handle);
  if (palette == nullptr) return 0;
  // Stock palettes cannot be changed; the range is clipped as in GetPaletteEntries.
  if (entries == nullptr || palette->stock) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t size = palette->entries.size();
  if (start >= size) return 0;
  const std::size_t n = std::min<std::size_t>(count, size - start);
  std::copy_n(entries, n, palette->entries.begin() + start);
  return static_cast<std::uint32_t>(n);
}

// Picks the smallest squared RGB distance. Only a strictly smaller distance replaces the best, so
// ties keep the lowest index. A missing or empty palette answers 0xFFFFFFFF.
std::uint32_t GetNearestPaletteIndex(HPALETTE handle, COLORREF color) {
  const PaletteObject* palette = FindPalette(handle);
  if (palette == nullptr || palette->entries.empty()) return 0xFFFFFFFF;
  std::uint32_t best = 0;
  int bestDistance = 0x7FFFFFFF;
  for (std::size_t i = 0; i < palette->entries.size(); ++i) {
    const PALETTEENTRY& e = palette->entries[i];
    const int dr = e.peRed - GetRValue(color);
    const int dg = e.peGreen - GetGValue(color);
    const int db = e.peBlue - GetBValue(color);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint32_t>(i);
    }
  }
  return best;
}

HPALETTE CopyPalette(HPALETTE handle) {
  const PaletteObject* palette = FindPalette(handle);
  if (palette == nullptr) return 0;
  return AddPalette(palette->entries);
}

// The device context is ignored; every call makes a new palette from HalftoneEntries.
HPALETTE CreateHalftonePalette(HDC) { return AddPalette(HalftoneEntries()); }

}  // namespace platform
