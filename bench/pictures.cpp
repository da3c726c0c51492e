/*
 * Draws two synthetic full-colour pictures into a BGR buffer and converts each to cube indices
 * through MapToCube. The first is a desktop with icons, text and four kinds of windows; the second
 * is a landscape built from value noise plus per-pixel grain. All drawing goes through Canvas,
 * which drops writes outside the picture and clamps each channel to 0..255. Every random choice
 * comes from a Random with a fixed seed, so the same size always yields the same pixels. Call
 * order matters: later fills cover earlier ones, and all drawing calls take turns on one shared
 * Random sequence.
 */
#include "pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace bench {
namespace {

struct Rgb {
  int r, g, b;
};

// A linear blend truncated toward zero: t = 0 gives a and t = 1 gives b. For example, mixing black
// and white at 0.5 gives 127 in each channel.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
          static_cast<int>(a.b + (b.b - a.b) * t)};
}

// A small deterministic generator (splitmix64).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Modulo reduction, so n must be at least 1; callers that compute the bound guard it with
  // std::max(1, ...). Below(3) yields 0, 1 or 2.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

class Canvas {
 public:
  // Three bytes per pixel, in blue, green, red order, all zero (black) at the start.
  Canvas(int width, int height) : width_(width), height_(height), bgr_(std::size_t(width) * height * 3) {}

  void Set(int x, int y, Rgb c) {
    // Writes outside the picture are dropped, which lets shadows, windows and icons run past the
    // edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &bgr_[(std::size_t(y) * width_ + x) * 3];
    p[0] = static_cast<std::uint8_t>(std::clamp(c.b, 0, 255));
    p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0, 255));
    p[2] = static_cast<std::uint8_t>(std::clamp(c.r, 0, 255));
  }
  // x and y must lie inside the picture; unlike Set, Get does not clip.
  Rgb Get(int x, int y) const {
    const std::uint8_t* p = &bgr_[(std::size_t(y) * width_ + x) * 3];
    return {p[2], p[1], p[0]};
  }
  void Fill(int x0, int y0, int w, int h, Rgb c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) Set(x, y, c);
  }
  // A one-pixel outline made of top, bottom, left and right edges; the corners are drawn twice.
  void Frame(int x0, int y0, int w, int h, Rgb c) {
    Fill(x0, y0, w, 1, c);
    Fill(x0, y0 + h - 1, w, 1, c);
    Fill(x0, y0, 1, h, c);
    Fill(x0 + w - 1, y0, 1, h, c);
  }
  void HorizontalGradient(int x0, int y0, int w, int h, Rgb a, Rgb b) {
    // t runs from 0 at the first column to 1 at the last. The max(1, w - 1) avoids dividing by
    // zero for a one-column band.
    for (int x = 0; x < w; ++x) Fill(x0 + x, y0, 1, h, Mix(a, b, double(x) / std::max(1, w - 1)));
  }
  void VerticalGradient(int x0, int y0, int w, int h, Rgb a, Rgb b) {
    for (int y = 0; y < h; ++y) Fill(x0, y0 + y, w, 1, Mix(a, b, double(y) / std::max(1, h - 1)));
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Moves the buffer out and leaves the canvas empty, so Take is called last, by Finish.
  std::vector<std::uint8_t> Take() { return std::move(bgr_); }

 private:
  int width_, height_;
  std::vector<std::uint8_t> bgr_;
};

// Glyphs of 5x8 ink in a 7x12 cell, made once from a fixed seed: vertical
// and horizontal strokes, the way letters are built.
class Font {
 public:
  // Each glyph gets two to four strokes. A vertical stroke fills column x from row 0-2 down to row
  // 5-7. A horizontal stroke fills row y from column 0-1 to column 2-4. Bit x of glyph[y] is the
  // pixel in column x, so ink stays within 5 columns and 8 rows.
  Font() {
    Random random(17);
    for (auto& glyph : glyphs_) {
      glyph.fill(0);
      const int strokes = 2 + random.Below(3);
      for (int s = 0; s < strokes; ++s) {
        if (random.Below(2) == 0) {
          const int x = random.Below(5), y0 = random.Below(3), y1 = 5 + random.Below(3);
          for (int y = y0; y <= y1; ++y) glyph[y] |= 1 << x;
        } else {
          const int y = random.Below(8), x0 = random.Below(2), x1 = 2 + random.Below(3);
          for (int x = x0; x <= x1; ++x) glyph[y] |= 1 << x;
        }
      }
    }
  }

  // Draws one glyph scaled by scale; the pixel right of an ink pixel gets
  // a half-tone, as smoothed screen text has.
  void Draw(Canvas& canvas, int index, int x0, int y0, Rgb ink, Rgb paper, int scale) const {
    // The index wraps modulo 96, so any non-negative index picks a glyph.
    const auto& glyph = glyphs_[index % kGlyphs];
    const Rgb half = Mix(ink, paper, 0.5);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 6; ++x) {
        // Column 5 has no ink of its own but can hold the half-tone to the right of column 4.
        const bool on = x < 5 && (glyph[y] >> x & 1);
        const bool edge = !on && x > 0 && (glyph[y] >> (x - 1) & 1);
        if (!on && !edge) continue;
        // Each glyph pixel becomes a scale × scale block, shifted down 2 × scale within the cell.
        canvas.Fill(x0 + x * scale, y0 + 2 * scale + y * scale, scale, scale, on ? ink : half);
      }
  }

 private:
  static constexpr int kGlyphs = 96;
  std::array<std::uint8_t, 8> glyphs_[kGlyphs];
};

// Lines of words from x0 to x0 + w, starting at y0, every lineHeight pixels.
void DrawText(Canvas& canvas, const Font& font, Random& random, int x0, int y0, int w, int h,
              int lineHeight, Rgb paper, const std::vector<Rgb>& inks, int scale = 1) {
  // A cell is 7 pixels wide at scale 1 and 14 at scale 2.
  const int cell = 7 * scale;
  // Only whole lines are drawn: a line starts at y only if y + lineHeight stays within h. When h
  // equals lineHeight, exactly one line is tried.
  for (int y = y0; y + lineHeight <= y0 + h; y += lineHeight) {
    if (random.Below(7) == 0) continue;  // paragraph break
    // The indent is 0 to 3 pairs of cells. Each line ends at a random point up to a third of w
    // short of the right edge.
    const int indent = random.Below(4) * 2 * cell;
    const int end = x0 + w - random.Below(std::max(1, w / 3));
    Rgb ink = inks[0];
    for (int x = x0 + indent; x + cell <= end;) {
      // Each word uses the first ink four times in five; otherwise it picks a random entry of
      // inks, which may still be the first.
      ink = inks[random.Below(5) == 0 ? random.Below(int(inks.size())) : 0];
      const int letters = 2 + random.Below(8);
      // Letters stop at the line end even in mid-word, and one empty cell then separates words.
      for (int i = 0; i < letters && x + cell <= end; ++i, x += cell)
        font.Draw(canvas, random.Below(96), x, y, ink, paper, scale);
      x += cell;
    }
  }
}

void DrawIcon(Canvas& canvas, Random& random, int x0, int y0, int size) {
  const Rgb base{60 + random.Below(190), 60 + random.Below(190), 60 + random.Below(190)};
  const Rgb dark = Mix(base, {0, 0, 0}, 0.45);
  const Rgb light = Mix(base, {255, 255, 255}, 0.5);
  // r is the corner radius. dx and dy measure how far a pixel lies outside the inner square, and
  // pixels farther than r from it stay unpainted. For size 20, r = 4, so the corner pixel (0, 0)
  // has d2 = 32 > 16 and is skipped.
  const int r = size / 5;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = std::max({r - x, x - (size - 1 - r), 0});
      const int dy = std::max({r - y, y - (size - 1 - r), 0});
      const int d2 = dx * dx + dy * dy;
      if (d2 > r * r) continue;
      // The rounded rim and the four straight edges get the dark colour. The inside fades from
      // light at the top toward base at the bottom.
      const bool border = d2 > (r - 1) * (r - 1) || x == 0 || y == 0 || x == size - 1 || y == size - 1;
      canvas.Set(x0 + x, y0 + y, border ? dark : Mix(light, base, double(y) / size));
    }
  // A white symbol: a bar and a block.
  canvas.Fill(x0 + size / 4, y0 + size / 3, size / 2, size / 8 + 1, {255, 255, 255});
  canvas.Fill(x0 + size / 3, y0 + size / 2, size / 3, size / 4, {250, 250, 250});
}

struct Window {
  int x, y, w, h;
  const char* kind;
};

void DrawWindowFrame(Canvas& c, const Font& font, Random& random, const Window& win) {
  // Drawn first and offset by 6 pixels, so the body covers it except for strips on the right and
  // bottom.
  c.Fill(win.x + 6, win.y + 6, win.w, win.h, {40, 40, 48});  // shadow
  c.Fill(win.x, win.y, win.w, win.h, {240, 240, 240});
  c.Frame(win.x, win.y, win.w, win.h, {100, 100, 110});
  // A 29-pixel title bar inside the one-pixel frame. The title text uses the bar's left-end blue
  // as paper, so its half-tones blend into it.
  c.HorizontalGradient(win.x + 1, win.y + 1, win.w - 2, 29, {0, 84, 166}, {90, 150, 215});
  DrawText(c, font, random, win.x + 34, win.y + 8, std::min(300, win.w / 3), 14, 14, {0, 84, 166},
           {{255, 255, 255}});
  DrawIcon(c, random, win.x + 8, win.y + 7, 18);
  const Rgb buttons[3] = {{200, 200, 205}, {200, 200, 205}, {232, 17, 35}};
  // Three 38-pixel buttons at 40-pixel steps from the right edge, the last one red; for i = 2 it
  // starts at x + w - 43.
  for (int i = 0; i < 3; ++i) c.Fill(win.x + win.w - 3 - (3 - i) * 40, win.y + 1, 38, 29, buttons[i]);
}

void DrawEditor(Canvas& c, const Font& font, Random& random, const Window& w) {
  // Fixed bands from the top: title 30, menu 22 and toolbar 32. Below them come a side tree 230
  // wide, line numbers 44 wide and the code area, with a 24-pixel status bar at the bottom.
  const std::vector<Rgb> code = {{30, 30, 30}, {0, 0, 200}, {0, 128, 0}, {163, 21, 21}, {128, 0, 128}};
  c.Fill(w.x + 1, w.y + 30, w.w - 2, 22, {245, 245, 245});
  DrawText(c, font, random, w.x + 8, w.y + 32, w.w / 2, 18, 18, {245, 245, 245}, {{20, 20, 20}});
  c.Fill(w.x + 1, w.y + 52, w.w - 2, 32, {230, 230, 235});
  for (int i = 0; i < 14; ++i) DrawIcon(c, random, w.x + 8 + i * 28, w.y + 58, 20);
  c.Fill(w.x + 1, w.y + 84, 230, w.h - 108, {225, 228, 235});
  for (int y = w.y + 92; y < w.y + w.h - 40; y += 20) {
    // Tree rows indent by 0 to 3 steps of 14 pixels, and their text narrows by the same amount.
    const int depth = random.Below(4) * 14;
    DrawIcon(c, random, w.x + 10 + depth, y, 14);
    DrawText(c, font, random, w.x + 30 + depth, y - 2, 160 - depth, 16, 16, {225, 228, 235},
             {{20, 20, 20}});
  }
  c.Fill(w.x + 231, w.y + 84, 44, w.h - 108, {250, 250, 250});  // line numbers
  DrawText(c, font, random, w.x + 236, w.y + 88, 30, w.h - 120, 16, {250, 250, 250},
           {{140, 140, 140}});
  c.Fill(w.x + 275, w.y + 84, w.w - 276, w.h - 108, {255, 255, 255});
  DrawText(c, font, random, w.x + 284, w.y + 88, w.w - 300, w.h - 120, 16, {255, 255, 255}, code);
  c.Fill(w.x + 1, w.y + w.h - 24, w.w - 2, 23, {0, 122, 204});
  DrawText(c, font, random, w.x + 8, w.y + w.h - 22, w.w / 3, 18, 18, {0, 122, 204},
           {{255, 255, 255}});
}

void DrawBrowser(Canvas& c, const Font& font, Random& random, const Window& w) {
  c.Fill(w.x + 1, w.y + 30, w.w - 2, 34, {222, 225, 230});
  for (int i = 0; i < 4; ++i) {
    // The second tab is the active one and is drawn white.
    const Rgb tab = i == 1 ? Rgb{255, 255, 255} : Rgb{210, 213, 218};
    c.Fill(w.x + 8 + i * 190, w.y + 34, 184, 30, tab);
    DrawText(c, font, random, w.x + 30 + i * 190, w.y + 40, 150, 16, 16, tab, {{40, 40, 40}});
  }
  c.Fill(w.x + 1, w.y + 64, w.w - 2, 36, {255, 255, 255});
  c.Fill(w.x + 90, w.y + 70, w.w - 180, 24, {241, 243, 244});
  DrawText(c, font, random, w.x + 100, w.y + 74, w.w / 2, 16, 16, {241, 243, 244}, {{60, 60, 60}});
  c.Fill(w.x + 1, w.y + 100, w.w - 2, w.h - 101, {255, 255, 255});
  // One headline line at scale 2, with a 30-pixel line height.
  DrawText(c, font, random, w.x + 40, w.y + 116, w.w - 400, 30, 30, {255, 255, 255},
           {{32, 33, 36}}, 2);
  DrawText(c, font, random, w.x + 40, w.y + 160, w.w - 420, w.h - 200, 18, {255, 255, 255},
           {{32, 33, 36}, {26, 13, 171}, {26, 13, 171}});
  // A picture in the page, and buttons.
  const int px = w.x + w.w - 340, py = w.y + 150;
  // A 300 × 200 smooth image made from sines and cosines. Set clamps channels that leave 0..255,
  // such as red reaching 120 + 100 + 60 near the bottom.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      c.Set(px + x, py + y, {int(120 + 100 * std::sin(x * 0.02) + y * 0.3), int(80 + y * 0.7),
                             int(200 - x * 0.3 + 30 * std::cos(y * 0.05))});
  for (int i = 0; i < 3; ++i) {
    c.Fill(px + i * 100, py + 230, 90, 30, {26, 115, 232});
    DrawText(c, font, random, px + i * 100 + 12, py + 236, 70, 16, 16, {26, 115, 232},
             {{255, 255, 255}});
  }
}

void DrawTerminal(Canvas& c, const Font& font, Random& random, const Window& w) {
  c.Fill(w.x + 1, w.y + 30, w.w - 2, w.h - 31, {12, 12, 12});
  DrawText(c, font, random, w.x + 8, w.y + 36, w.w - 16, w.h - 44, 15, {12, 12, 12},
           {{204, 204, 204}, {19, 161, 14}, {58, 150, 221}, {193, 156, 0}});
}

void DrawDialog(Canvas& c, const Font& font, Random& random, const Window& w) {
  DrawIcon(c, random, w.x + 20, w.y + 50, 32);
  DrawText(c, font, random, w.x + 70, w.y + 50, w.w - 90, w.h - 110, 18, {240, 240, 240},
           {{20, 20, 20}});
  for (int i = 0; i < 2; ++i) {
    // Two buttons starting 200 and 105 pixels left of the right edge; the first has the blue
    // border.
    const int bx = w.x + w.w - 200 + i * 95;
    c.Fill(bx, w.y + w.h - 44, 85, 28, {225, 225, 225});
    c.Frame(bx, w.y + w.h - 44, 85, 28, i == 0 ? Rgb{0, 120, 215} : Rgb{173, 173, 173});
    DrawText(c, font, random, bx + 20, w.y + w.h - 40, 50, 16, 16, {225, 225, 225}, {{20, 20, 20}});
  }
}

// Smooth noise in [0, 1): a hashed lattice, interpolated.
double ValueNoise(double x, double y, std::uint32_t seed) {
  // Each lattice point hashes to a value in [0, 1) in steps of 1/65536, always the same for the
  // same seed and coordinates.
  const auto lattice = [seed](int ix, int iy) {
    std::uint32_t h = static_cast<std::uint32_t>(ix) * 374761393u + static_cast<std::uint32_t>(iy) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
  };
  // floor keeps negative coordinates in the correct cell. The fractions go through 3t² − 2t³, so
  // fx = 0.5 gives sx = 0.5 and slopes are zero at lattice points.
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * sx;
  const double bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Each octave doubles the frequency, halves the weight and uses its own seed. With 3 octaves the
// weights are 0.5, 0.25 and 0.125, so the sum stays below 0.875.
double Fractal(double x, double y, std::uint32_t seed, int octaves) {
  double sum = 0, amplitude = 0.5;
  for (int i = 0; i < octaves; ++i, x *= 2, y *= 2, amplitude *= 0.5) sum += amplitude * ValueNoise(x, y, seed + i);
  return sum;
}

// Moves the canvas pixels into the picture, which empties the canvas, then derives the indices
// from them.
TPicture Finish(int width, int height, Canvas& canvas) {
  TPicture picture;
  picture.width = width;
  picture.height = height;
  picture.bgr = canvas.Take();
  picture.indices = MapToCube(picture.bgr);
  return picture;
}

}  // namespace

std::vector<std::uint8_t> MapToCube(const std::vector<std::uint8_t>& bgr) {
  // One index per three bytes; a trailing partial pixel would be dropped. CubeIndex takes red,
  // green, blue, so the bytes are read from offset 2 down to 0.
  std::vector<std::uint8_t> indices(bgr.size() / 3);
  for (std::size_t i = 0; i < indices.size(); ++i)
    indices[i] = CubeIndex(bgr[3 * i + 2], bgr[3 * i + 1], bgr[3 * i]);
  return indices;
}

TPicture DesktopPicture(int width, int height) {
  Canvas c(width, height);
  // The Font uses its own seed, so the glyph set does not depend on this sequence.
  Random random(2024);
  const Font font;
  c.VerticalGradient(0, 0, width, height, {16, 48, 96}, {70, 30, 110});
  for (int i = 0; i < 9; ++i) {
    DrawIcon(c, random, 20, 20 + i * 90, 48);
    DrawText(c, font, random, 8, 72 + i * 90, 72, 16, 16, {40, 40, 100}, {{255, 255, 255}});
  }
  // Windows are drawn in list order. The browser overlaps the editor, and the dialog, drawn last,
  // sits on top of both.
  const Window windows[] = {{120, 40, 1150, 760, "editor"},
                            {760, 180, 1050, 720, "browser"},
                            {1340, 60, 540, 420, "terminal"},
                            {420, 560, 440, 220, "dialog"}};
  for (const Window& w : windows) {
    DrawWindowFrame(c, font, random, w);
    const std::string kind = w.kind;
    // Kinds are matched by string; an unmatched kind would get only the frame.
    if (kind == "editor") DrawEditor(c, font, random, w);
    if (kind == "browser") DrawBrowser(c, font, random, w);
    if (kind == "terminal") DrawTerminal(c, font, random, w);
    if (kind == "dialog") DrawDialog(c, font, random, w);
  }
  // A taskbar across the bottom 44 rows, drawn after the windows so it covers them.
  c.Fill(0, height - 44, width, 44, {32, 32, 40});
  for (int i = 0; i < 12; ++i) DrawIcon(c, random, 60 + i * 48, height - 38, 32);
  DrawText(c, font, random, width - 110, height - 36, 90, 32, 16, {32, 32, 40}, {{230, 230, 230}});
  return Finish(width, height, c);
}

TPicture PhotoPicture(int width, int height) {
  Canvas c(width, height);
  Random random(99);
  // u and v run from 0 at the top left toward 1. Each pixel falls in sky, hills or grass according
  // to where v lies against that column's ridge and meadow lines.
  for (int y = 0; y < height; ++y) {
    const double v = double(y) / height;
    for (int x = 0; x < width; ++x) {
      const double u = double(x) / width;
      // The ridge lies within about 0.15 either side of 0.42, since the three terms add at most
      // 0.08, 0.05 and 0.02.
      const double ridge = 0.42 + 0.08 * std::sin(u * 7.1) + 0.05 * std::sin(u * 17.3 + 1) +
                           0.04 * (Fractal(u * 6, 0.5, 3, 3) - 0.5);
      const double meadow = 0.72 + 0.03 * std::sin(u * 3.3 + 2);
      Rgb color;
      if (v < ridge) {  // sky and clouds
        // Noise above 0.45 becomes cloud, scaled by 3 and clamped; noise 0.6 gives cloud 0.45.
        const double cloud = std::clamp((Fractal(u * 5, v * 9, 1, 5) - 0.45) * 3, 0.0, 1.0);
        color = Mix(Mix({90, 150, 220}, {200, 225, 245}, v / ridge), {245, 245, 250}, cloud);
      } else if (v < meadow) {  // hills: rock and forest texture
        const double t = Fractal(u * 40, v * 40, 7, 5);
        const double shade = (v - ridge) / (meadow - ridge);
        color = Mix(Mix({70, 95, 60}, {120, 110, 90}, t), {30, 50, 30}, shade * 0.6);
      } else {  // grass: fine, busy texture
        // High frequency (300 across, 120 down) gives the busy texture. Darkening then grows with
        // the distance below the meadow line.
        const double t = Fractal(u * 300, v * 120, 11, 3);
        color = Mix({60, 120, 30}, {160, 190, 70}, t);
        color = Mix(color, {40, 60, 20}, (v - meadow) * 1.5);
      }
      // The same offset, from −6 to 6, is added to all three channels, so the grain changes
      // brightness.
      const int noise = random.Below(13) - 6;  // sensor noise
      c.Set(x, y, {color.r + noise, color.g + noise, color.b + noise});
    }
  }
  return Finish(width, height, c);
}

}  // namespace bench
