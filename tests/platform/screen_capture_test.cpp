// The screen copied into a bitmap through the desktop's device context, as
// the capture command does, against a picture shown by the picture tool.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/gdi.h"
#include "platform/screen.h"
#include "support/picture_on_screen.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::PictureOnScreen;
using testing_support::TempDir;
using testing_support::TestDisplay;

struct Rgb {
  std::uint8_t red, green, blue;
};

// The colour of the test picture at (x, y); with few colours, from a short
// list (a palette display holds only so many).
Rgb PictureColor(int x, int y, bool fewColors) {
  if (fewColors) {
    const int k = (x / 16 + y / 16 * 7) % 50;
    return Rgb{static_cast<std::uint8_t>(k * 5), static_cast<std::uint8_t>(250 - k * 3),
               static_cast<std::uint8_t>((k * 37) % 256)};
  }
  return Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
             static_cast<std::uint8_t>((x * 7) ^ (y * 3))};
}

std::string WritePicture(const TempDir& dir, int width, int height, bool fewColors) {
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint8_t*>(picture.ScanLine(y));
    for (int x = 0; x < width; ++x) {
      const Rgb c = PictureColor(x, y, fewColors);
      row[3 * x] = c.blue;
      row[3 * x + 1] = c.green;
      row[3 * x + 2] = c.red;
    }
  }
  const std::string file = dir.File("picture.bmp");
  picture.SaveToFile(file);
  return file;
}

// Shows the picture on the screen, copies the screen with BitBlt and checks
// every pixel: the picture at the top-left corner, black elsewhere.
void CheckCapture(int screenNumber, int width, int height, bool fewColors) {
  const std::string display = TestDisplay(screenNumber);
  if (display.empty()) GTEST_SKIP() << "no test display (GIFGRAB_TEST_DISPLAY)";
  ::setenv("DISPLAY", display.c_str(), 1);
  TempDir dir;
  PictureOnScreen shown(display, {WritePicture(dir, width, height, fewColors)});
  ASSERT_TRUE(shown.Ready());

  const HDC screen = GetDC(GetDesktopWindow());
  ASSERT_NE(screen, 0u);
  TBitmap capture;
  capture.SetWidth(GetSystemMetrics(SM_CXSCREEN));
  capture.SetHeight(GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(capture.PixelFormat(), pfDevice);
  EXPECT_TRUE(BitBlt(capture.Canvas().Handle(), 0, 0, capture.GetWidth(), capture.GetHeight(),
                     screen, 0, 0, SRCCOPY));
  ReleaseDC(GetDesktopWindow(), screen);

  int wrong = 0;
  for (int y = 0; y < capture.GetHeight(); ++y) {
    const auto* row = static_cast<const std::uint8_t*>(capture.ScanLine(y));
    for (int x = 0; x < capture.GetWidth(); ++x) {
      const bool inside = x < width && y < height;
      const Rgb want = inside ? PictureColor(x, y, fewColors) : Rgb{0, 0, 0};
      const std::uint8_t* got = row + 4 * x;
      if (got[0] != want.blue || got[1] != want.green || got[2] != want.red) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ScreenCapture, TrueColorIsPixelExact) { CheckCapture(0, 1920, 1080, false); }

TEST(ScreenCapture, APaletteDisplayGivesTheColoursItShows) {
  CheckCapture(1, 640, 480, true);
  const HDC screen = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
  ReleaseDC(0, screen);
}

}  // namespace
}  // namespace platform
