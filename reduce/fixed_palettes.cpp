/*
 * Builds the fixed palettes: a 6×6×6 colour cube, a 256-step grey ramp, two short grey sets and
 * the screen's halftone palette. Each builder fills a LOGPALETTE and hands it to CreatePalette
 * through PaletteOf, which sets the version first. The halftone palette comes instead from the
 * screen's device context, which is held only for the call.
 */
#include "reduce/fixed_palettes.h"

#include <cstdint>
#include <initializer_list>

#include "gif/model/stream_helpers.h"
#include "platform/scope_guard.h"

namespace gif {

namespace {

platform::HPALETTE PaletteOf(platform::LOGPALETTE& logPalette) {
  logPalette.palVersion = 0x300;
  return platform::CreatePalette(logPalette);
}

platform::HPALETTE GreyPalette(std::initializer_list<std::uint8_t> levels) {
  platform::LOGPALETTE logPalette;
  for (std::uint8_t level : levels)
    logPalette.palPalEntry.push_back({level, level, level, platform::PC_NOCOLLAPSE});
  return PaletteOf(logPalette);
}

}  // namespace

platform::HPALETTE MakeCubePalette() {
  platform::LOGPALETTE logPalette;
  logPalette.palPalEntry.reserve(216);
  // b varies fastest, so entry 36·r + 6·g + b is the colour; for example r=1, g=2, b=3 gives entry
  // 51 = (51, 102, 153).
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        logPalette.palPalEntry.push_back({static_cast<std::uint8_t>(51 * r),
                                          static_cast<std::uint8_t>(51 * g),
                                          static_cast<std::uint8_t>(51 * b), 0});
  return PaletteOf(logPalette);
}

platform::HPALETTE MakeGrayRampPalette() {
  platform::LOGPALETTE logPalette;
  logPalette.palPalEntry.reserve(256);
  for (int i = 0; i < 256; ++i) {
    const auto level = static_cast<std::uint8_t>(i);
    logPalette.palPalEntry.push_back({level, level, level, platform::PC_NOCOLLAPSE});
  }
  return PaletteOf(logPalette);
}

platform::HPALETTE MakeBlackWhitePalette() { return GreyPalette({0, 255}); }

platform::HPALETTE MakeFourGrayPalette() { return GreyPalette({0, 128, 192, 255}); }

platform::HPALETTE MakeHalftonePalette() {
  const platform::HDC dc = CheckHandle(platform::GetDC(0));
  // Releases the screen DC on every way out of the function, including when CreateHalftonePalette
  // fails or throws.
  const platform::ScopeExit release([dc] { platform::ReleaseDC(0, dc); });
  return platform::CreateHalftonePalette(dc);
}

}  // namespace gif
