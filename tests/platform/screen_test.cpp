// The screen's services without a display, the size and depth they report
// on the test display's two screens, and the arguments a read refuses.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/gdi.h"
#include "platform/screen.h"
#include "platform/system_error.h"
#include "support/test_support.h"

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// No display

struct NoDisplayCase {
  const char* name;
  const char* display;  // null: $DISPLAY unset; "#N": screen N of the test display
  // The text expected from SysErrorMessage; null means ExpectedMessage builds it by appending
  // display_ to the fixed prefix.
  const char* message;
};
void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

// Each case makes ScreenAvailable fail: no name, an empty name, a display number with no server
// behind it, a name that is not a display at all, and screen 7 of the test display.
const NoDisplayCase kNoDisplayCases[] = {
    {"Unset", nullptr, "Impossible d'ouvrir l'écran (aucun écran défini)"},
    {"Empty", "", "Impossible d'ouvrir l'écran (aucun écran défini)"},
    {"NoServer", ":4095", "Impossible d'ouvrir l'écran :4095"},
    {"Malformed", "no display here", "Impossible d'ouvrir l'écran no display here"},
    {"NoSuchScreen", "#7", nullptr},
};

// SetUp sets $DISPLAY for the process, and the setting outlasts the test, which is why every
// fixture in this file sets its own.
class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {
 protected:
  void SetUp() override {
    const NoDisplayCase& c = GetParam();
    if (c.display == nullptr) {
      unsetenv("DISPLAY");
    } else if (c.display[0] == '#') {
      // atoi reads the digits after the '#': "#7" asks TestDisplay for screen 7. The case is
      // skipped when no test display is configured.
      display_ = testing_support::TestDisplay(std::atoi(c.display + 1));
      if (display_.empty()) GTEST_SKIP() << "GIFGRAB_TEST_DISPLAY is not set";
      setenv("DISPLAY", display_.c_str(), 1);
    } else {
      display_ = c.display;
      setenv("DISPLAY", display_.c_str(), 1);
    }
  }
  std::string ExpectedMessage() const {
    const char* message = GetParam().message;
    return message != nullptr ? message : "Impossible d'ouvrir l'écran " + display_;
  }
  std::string display_;
};

TEST_P(NoDisplay, EveryServiceFailsQuietly) {
  // The error is cleared first, so the code checked afterwards must have been set by this call.
  SetLastError(0);
  EXPECT_FALSE(ScreenAvailable());
  EXPECT_EQ(GetLastError(), ERROR_DISPLAY_UNAVAILABLE);
  EXPECT_EQ(SysErrorMessage(GetLastError()), ExpectedMessage());

  // Cleared again so that the read must set the error itself instead of leaving the one from
  // ScreenAvailable.
  SetLastError(0);
  std::uint8_t pixel[4] = {1, 2, 3, 4};
  // The arguments are valid (one pixel, stride 4), so only the missing display can make the read
  // fail.
  EXPECT_FALSE(ReadScreenPixels(0, 0, 1, 1, pixel, 4));
  EXPECT_EQ(GetLastError(), ERROR_DISPLAY_UNAVAILABLE);
  EXPECT_EQ(ScreenBitsPerPixel(), 0);
  EXPECT_TRUE(PrimaryMonitorRect().IsEmpty());
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 0);
  // Even without a display, GetDesktopWindow still returns a nonzero handle.
  EXPECT_NE(GetDesktopWindow(), 0u);
}

// The failure is reported on each thread that asks: a new thread clears its own error and must see
// its own call set it.
TEST_P(NoDisplay, EachThreadGetsTheError) {
  EXPECT_FALSE(ScreenAvailable());
  // Written by the thread and read only after join, so no further synchronisation is needed.
  std::uint32_t seen = 0;
  std::thread([&] {
    SetLastError(0);
    EXPECT_FALSE(ScreenAvailable());
    seen = GetLastError();
  }).join();
  EXPECT_EQ(seen, ERROR_DISPLAY_UNAVAILABLE);
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay, ::testing::ValuesIn(kNoDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The test display's screens

struct ScreenCase {
  const char* name;
  int screen;
  int visualClass;  // what the test display's screen is made of
  int depth;
  int bitsPerPixel;  // what the drawing layer is told
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// Screen 0 of the test display is 24-bit true colour, reported as 32 bits per pixel; screen 1 is
// an 8-bit palette, reported as 8.
const ScreenCase kScreenCases[] = {
    {"TrueColour", 0, TrueColor, 24, 32},
    {"Palette", 1, PseudoColor, 8, 8},
};

class ScreenMetrics : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    const std::string display = testing_support::TestDisplay(GetParam().screen);
    if (display.empty()) GTEST_SKIP() << "GIFGRAB_TEST_DISPLAY is not set";
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_TRUE(ScreenAvailable());
    // The test's own view of the screen.
    Display* own = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr);
    const int screen = DefaultScreen(own);
    width_ = DisplayWidth(own, screen);
    height_ = DisplayHeight(own, screen);
    visualClass_ = DefaultVisual(own, screen)->c_class;
    depth_ = DefaultDepth(own, screen);
    XCloseDisplay(own);
  }
  int width_ = 0, height_ = 0, visualClass_ = 0, depth_ = 0;
};

TEST_P(ScreenMetrics, SizeIsTheMonitorsAndDepthTheVisuals) {
  // ASSERT so that a wrongly built test display stops the case before the comparisons below.
  ASSERT_EQ(visualClass_, GetParam().visualClass);
  ASSERT_EQ(depth_, GetParam().depth);
  EXPECT_EQ(ScreenBitsPerPixel(), GetParam().bitsPerPixel);
  EXPECT_EQ(PrimaryMonitorRect(), Rect(0, 0, width_, height_));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), width_);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), height_);
  // Only the two screen-size indices answer; every other index listed, including -1, gives 0.
  for (int other : {-1, 2, 3, 78, 79, 1000}) EXPECT_EQ(GetSystemMetrics(other), 0) << other;
  EXPECT_NE(GetDesktopWindow(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenMetrics, ::testing::ValuesIn(kScreenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Arguments of a read

struct ArgumentCase {
  const char* name;
  int width, height;
  bool nullBuffer;
  // For width 2 a row is 8 bytes, so a shortfall of 1 gives a stride of 7.
  int strideShortfall;  // bytes less than a row
  bool negativeStride;
  // Whether ReadScreenPixels returns true; zero width or height is accepted even with a null
  // buffer, because nothing is written.
  bool accepted;
};
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

const ArgumentCase kArgumentCases[] = {
    {"NegativeWidth", -1, 2, false, 0, false, false},
    {"NegativeHeight", 2, -1, false, 0, false, false},
    {"NullBuffer", 2, 2, true, 0, false, false},
    {"StrideShorterThanARow", 2, 2, false, 1, false, false},
    {"NegativeStrideShorterThanARow", 2, 2, false, 1, true, false},
    {"ZeroWidth", 0, 2, true, 0, false, true},
    {"ZeroHeight", 2, 0, true, 0, false, true},
};

class ReadArguments : public ::testing::TestWithParam<ArgumentCase> {
 protected:
  // $DISPLAY points at a working display, so a refusal can only come from the arguments.
  void SetUp() override {
    const std::string display = testing_support::TestDisplay(0);
    if (display.empty()) GTEST_SKIP() << "GIFGRAB_TEST_DISPLAY is not set";
    setenv("DISPLAY", display.c_str(), 1);
  }
};

TEST_P(ReadArguments, AreCheckedBeforeAnyRead) {
  const ArgumentCase& c = GetParam();
  std::vector<std::uint8_t> buffer(64, 0xCD);
  // max keeps the stride at 0 for the negative-width case instead of -4.
  std::ptrdiff_t stride = std::ptrdiff_t{4} * std::max(c.width, 0) - c.strideShortfall;
  std::uint8_t* start = c.nullBuffer ? nullptr : buffer.data();
  if (c.negativeStride) {
    stride = -stride;
    // With a negative stride, the start moves to the middle of the 64 bytes so that rows going
    // upward stay inside the buffer.
    start += buffer.size() / 2;
  }
  SetLastError(0);
  EXPECT_EQ(ReadScreenPixels(1, 1, c.width, c.height, start, stride), c.accepted);
  EXPECT_EQ(GetLastError(), c.accepted ? 0u : ERROR_INVALID_PARAMETER);
  // The buffer stays untouched in every case: refused calls write nothing, and the accepted cases
  // have zero area.
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(64, 0xCD));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadArguments, ::testing::ValuesIn(kArgumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
