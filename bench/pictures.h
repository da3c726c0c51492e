// Deterministic synthetic pictures for the benchmarks: the same pixels on
// every run and every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

struct TPicture {
  int width = 0;
  int height = 0;
  // Rows top to bottom, 3 bytes per pixel (blue, green, red), no padding.
  std::vector<std::uint8_t> bgr;
  // The same pixels on the 216-colour cube, one byte per pixel.
  std::vector<std::uint8_t> indices;
};

// A desktop: wallpaper gradient, desktop icons with labels, overlapping
// windows (title bars, menus, toolbars, flat panels, text in several
// colours, a terminal, a dialog, a picture), a taskbar.
TPicture DesktopPicture(int width = 1920, int height = 1080);

// A photograph: sky with soft clouds, textured hills, grass, sensor noise.
TPicture PhotoPicture(int width = 1920, int height = 1080);

// 36 * ((r + 3) / 51) + 6 * ((g + 3) / 51) + (b + 3) / 51.
inline std::uint8_t CubeIndex(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint8_t>(36 * ((r + 3) / 51) + 6 * ((g + 3) / 51) + (b + 3) / 51);
}

// Every BGR pixel mapped with CubeIndex.
std::vector<std::uint8_t> MapToCube(const std::vector<std::uint8_t>& bgr);

}  // namespace bench
