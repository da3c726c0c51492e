// Reading an 8-bit palette (PseudoColor) screen: colours allocated in the
// screen's colormap are drawn in blocks over the whole screen and read back
// as the colours they stand for.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "platform/screen.h"
#include "platform/screen_picture.h"
#include "platform/screen_x11.h"
#include "support/test_support.h"

namespace platform {
namespace {

using screen_testing::ShownPicture;

struct Cell {
  unsigned long pixel;
  // The colour as XAllocColor returned it, cut to 8 bits a channel, not as requested.
  std::uint8_t red, green, blue;  // as the server stored them
};

// A rectangle to read, placed relative to the screen's size.
struct PaletteCase {
  const char* name;
  // Gets the screen width and height and returns the rectangle to read, which may reach off the
  // screen.
  TRect (*place)(int width, int height);
};
void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

// OverTopLeftCorner has its first 6 columns and 4 rows off the screen; InnerPixel reads the one
// pixel at (517, 333), so the screen must be larger than that.
const PaletteCase kPaletteCases[] = {
    {"WholeScreen", [](int w, int h) { return Rect(0, 0, w, h); }},
    {"OverTopLeftCorner", [](int, int) { return Rect(-6, -4, 70, 50); }},
    {"OverBottomRightCorner", [](int w, int h) { return Rect(w - 24, h - 68, w + 26, h + 32); }},
    {"InnerPixel", [](int, int) { return Rect(517, 333, 518, 334); }},
};

class PaletteScreen : public ::testing::TestWithParam<std::tuple<PaletteCase, bool>> {
 protected:
  // Together with black and white this gives 42 cells.
  static constexpr int kColors = 40;

  // Uses the second test display, which must have a PseudoColor default visual, then paints every
  // pixel of the picture with its cell's pixel value.
  void SetUp() override {
    const std::string display = testing_support::TestDisplay(1);
    if (display.empty()) GTEST_SKIP() << "GIFGRAB_TEST_DISPLAY is not set";
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_TRUE(ScreenAvailable());
    picture_ = std::make_unique<ShownPicture>();
    ASSERT_EQ(picture_->visual()->c_class, PseudoColor);
    AllocateCells();
    for (int y = 0; y < picture_->height(); ++y)
      for (int x = 0; x < picture_->width(); ++x) picture_->SetPixel(x, y, CellAt(x, y).pixel);
  }

  void AllocateCells() {
    Display* display = picture_->display();
    const Colormap colormap = DefaultColormap(display, DefaultScreen(display));
    std::set<unsigned long> pixels;
    for (int i = 0; i < kColors; ++i) {
      XColor color{};
      // Each channel is a byte value times 257, which puts the same byte in both halves of the
      // 16-bit channel.
      color.red = static_cast<unsigned short>(((i * 53 + 17) & 0xFF) * 257);
      color.green = static_cast<unsigned short>(((i * 101 + 5) & 0xFF) * 257);
      color.blue = static_cast<unsigned short>(((i * 197 + 89) & 0xFF) * 257);
      // Fails when the default colormap has no free cell for the colour.
      ASSERT_TRUE(XAllocColor(display, colormap, &color));
      cells_.push_back({color.pixel, static_cast<std::uint8_t>(color.red >> 8),
                        static_cast<std::uint8_t>(color.green >> 8),
                        static_cast<std::uint8_t>(color.blue >> 8)});
      // The set catches two colours given the same pixel value, which would make the expected
      // colour ambiguous.
      pixels.insert(color.pixel);
    }
    const int screen = DefaultScreen(display);
    cells_.push_back({BlackPixel(display, screen), 0, 0, 0});
    cells_.push_back({WhitePixel(display, screen), 255, 255, 255});
    pixels.insert(BlackPixel(display, screen));
    pixels.insert(WhitePixel(display, screen));
    ASSERT_EQ(pixels.size(), cells_.size()) << "every colour needs a cell of its own";
  }

  const Cell& CellAt(int x, int y) const {
    // Blocks 37 wide and 23 high; e.g. (100, 50) gives 2*7 + 2*3 = 20, so cell 20 of 42.
    return cells_[static_cast<std::size_t>((x / 37) * 7 + (y / 23) * 3) % cells_.size()];
  }

  std::unique_ptr<ShownPicture> picture_;
  std::vector<Cell> cells_;
};

TEST_P(PaletteScreen, ReadsTheCellsColours) {
  const auto& [paletteCase, shared] = GetParam();
  EXPECT_EQ(ScreenBitsPerPixel(), 8);
  // The parameter chooses between the shared-memory read and the plain GetImage read.
  x11::AllowSharedMemory(shared);
  const TRect area = paletteCase.place(picture_->width(), picture_->height());
  // A packed stride of 4 bytes a pixel.
  const std::ptrdiff_t stride = 4 * area.Width();
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stride * area.Height()), 0xCD);
  bool read = false;
  ASSERT_TRUE(picture_->ReadWhileShown([&] {
    read =
        ReadScreenPixels(area.Left, area.Top, area.Width(), area.Height(), buffer.data(), stride);
  }));
  ASSERT_TRUE(read);
  // Checks that the read really took the path the parameter chose.
  EXPECT_EQ(x11::LastReadUsedSharedMemory(), shared);
  long differences = 0;
  for (int y = 0; y < area.Height(); ++y)
    for (int x = 0; x < area.Width(); ++x) {
      const int sx = area.Left + x, sy = area.Top + y;
      const bool onScreen = sx >= 0 && sy >= 0 && sx < picture_->width() && sy < picture_->height();
      // Off-screen pixels must read as black with a zero fourth byte.
      const Cell black{0, 0, 0, 0};
      const Cell& cell = onScreen ? CellAt(sx, sy) : black;
      const std::uint8_t want[4] = {cell.blue, cell.green, cell.red, 0};
      const std::uint8_t* got = buffer.data() + y * stride + 4 * x;
      if (std::memcmp(got, want, 4) == 0) continue;
      if (differences++ == 0)
        ADD_FAILURE() << "first difference at (" << sx << ", " << sy << "): got " << int{got[2]}
                      << "," << int{got[1]} << "," << int{got[0]} << "," << int{got[3]} << " want "
                      << int{cell.red} << "," << int{cell.green} << "," << int{cell.blue};
    }
  EXPECT_EQ(differences, 0);
}

// The names join the case and the path, e.g. WholeScreen_SharedMemory.
INSTANTIATE_TEST_SUITE_P(Rectangles, PaletteScreen,
                         ::testing::Combine(::testing::ValuesIn(kPaletteCases),
                                            ::testing::Values(true, false)),
                         [](const ::testing::TestParamInfo<PaletteScreen::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_SharedMemory" : "_GetImage");
                         });

}  // namespace
}  // namespace platform
