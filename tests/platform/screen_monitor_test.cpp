// The primary monitor: which XRandR output is chosen, and, on an Xvfb
// server of the test's own whose CRTC the test moves and resizes, the
// rectangle, the system metrics and reads relative to the monitor.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/screen.h"
#include "platform/screen_monitor.h"
#include "platform/screen_picture.h"
#include "support/test_support.h"

namespace platform {
namespace {

using x11::OutputArea;

// ---------------------------------------------------------------------------
// The choice among outputs

struct ChoiceCase {
  const char* name;
  // Each entry is a flag triple followed by the output's rectangle.
  std::vector<OutputArea> outputs;  // primary, connected, active, area
  // The rectangle ChooseMonitor must return for these outputs.
  TRect expected;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// Returned when no output qualifies, as in the NoOutputs and NothingActive cases.
const TRect kScreen = Rect(0, 0, 3000, 1200);

// In NoPrimaryTakesFirstConnectedActive the first output is active but not connected and the
// second is connected but inactive, so the third wins over the fourth; an active primary wins even
// when it is listed last or reported disconnected.
const ChoiceCase kChoiceCases[] = {
    {"NoOutputs", {}, kScreen},
    {"PrimaryAfterOthers",
     {{false, true, true, Rect(0, 0, 1000, 800)}, {true, true, true, Rect(1000, 0, 3000, 1200)}},
     Rect(1000, 0, 3000, 1200)},
    {"NoPrimaryTakesFirstConnectedActive",
     {{false, false, true, Rect(0, 0, 500, 500)},
      {false, true, false, {}},
      {false, true, true, Rect(500, 100, 1500, 900)},
      {false, true, true, Rect(1500, 0, 2500, 1000)}},
     Rect(500, 100, 1500, 900)},
    {"InactivePrimaryTakesFirstConnectedActive",
     {{true, true, false, {}}, {false, true, true, Rect(20, 30, 820, 630)}},
     Rect(20, 30, 820, 630)},
    {"ActivePrimaryEvenIfReportedDisconnected",
     {{false, true, true, Rect(0, 0, 100, 100)}, {true, false, true, Rect(100, 0, 300, 200)}},
     Rect(100, 0, 300, 200)},
    {"NothingActive", {{true, true, false, {}}, {false, true, false, {}}}, kScreen},
};

class MonitorChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MonitorChoice, PrefersThePrimaryThenTheFirstConnectedOutput) {
  EXPECT_EQ(x11::ChooseMonitor(GetParam().outputs, kScreen), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Outputs, MonitorChoice, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A server whose CRTC the test sets

// The server lives until the process ends: made before the framework's
// connection to it, it is stopped after that connection is closed.
const screen_testing::PrivateXvfb& Server() {
  // Xvfb starts on the first call, which only a SetUp past its skip makes, so skipped runs never
  // start a server; 1280x800 is the size the CRTC cases expect when the output is off.
  static const screen_testing::PrivateXvfb server("1280x800x24");
  return server;
}

class RandRServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only where the screen tests run at all: they need Xvfb.
    if (testing_support::TestDisplay(0).empty()) GTEST_SKIP() << "GIFGRAB_TEST_DISPLAY is not set";
    // The name stays empty when Xvfb could not be spawned or did not report a display number.
    ASSERT_FALSE(Server().name().empty()) << "Xvfb did not start";
    // DISPLAY points both the library under test and XOpenDisplay(nullptr) at the private server.
    setenv("DISPLAY", Server().name().c_str(), 1);
    ASSERT_TRUE(ScreenAvailable());
    // The test's own connection, separate from the library's, through which every RandR change is
    // made.
    own_ = XOpenDisplay(nullptr);
    ASSERT_NE(own_, nullptr);
    root_ = DefaultRootWindow(own_);
    Resources resources(own_, root_);
    // The tests configure exactly one output on one CRTC; a server with more would make the
    // expected rectangles wrong.
    ASSERT_EQ(resources->noutput, 1);
    ASSERT_EQ(resources->ncrtc, 1);
    output_ = resources->outputs[0];
    crtc_ = resources->crtcs[0];
  }
  void TearDown() override {
    if (own_ != nullptr) XCloseDisplay(own_);
  }

  // Holds the current screen resources for one scope and frees them in its destructor; used only
  // as a local.
  struct Resources {
    Resources(Display* display, Window root) : value(XRRGetScreenResourcesCurrent(display, root)) {}
    ~Resources() { XRRFreeScreenResources(value); }
    XRRScreenResources* operator->() const { return value; }
    XRRScreenResources* value;
  };

  // A mode of the size, made when the output has none.
  RRMode ModeOfSize(int width, int height) {
    Resources resources(own_, root_);
    // Reuses a mode of the requested size when the server already has one.
    for (int i = 0; i < resources->nmode; ++i)
      if (static_cast<int>(resources->modes[i].width) == width &&
          static_cast<int>(resources->modes[i].height) == height)
        return resources->modes[i].id;
    // Otherwise creates a mode with only size and name set, e.g. "800x600_test", and adds it to
    // the output so the CRTC may use it.
    std::string name = std::to_string(width) + "x" + std::to_string(height) + "_test";
    XRRModeInfo info{};
    info.width = static_cast<unsigned>(width);
    info.height = static_cast<unsigned>(height);
    info.name = name.data();
    info.nameLength = static_cast<unsigned>(name.size());
    const RRMode mode = XRRCreateMode(own_, root_, &info);
    XRRAddOutputMode(own_, output_, mode);
    return mode;
  }

  // Shows the output at (x, y) in a mode of the size; width 0 turns it off.
  void SetCrtc(int x, int y, int width, int height, bool primary) {
    // None as the mode, with no outputs, turns the CRTC off.
    const RRMode mode = width > 0 ? ModeOfSize(width, height) : None;
    Resources resources(own_, root_);
    RROutput outputs[] = {output_};
    // The output list is passed only with a mode; an off CRTC is given no outputs.
    ASSERT_EQ(XRRSetCrtcConfig(own_, resources.value, crtc_, CurrentTime, x, y, mode, RR_Rotate_0,
                               mode != None ? outputs : nullptr, mode != None ? 1 : 0),
              RRSetConfigSuccess);
    // None clears the primary output, so the NotPrimary and Off cases leave no primary.
    XRRSetOutputPrimary(own_, root_, primary ? output_ : None);
    // XSync makes the server apply the changes before the library asks for the monitor.
    XSync(own_, False);
  }

  Display* own_ = nullptr;
  Window root_ = 0;
  RROutput output_ = 0;
  RRCrtc crtc_ = 0;
};

struct CrtcCase {
  const char* name;
  int x, y, width, height;  // width 0: the output is off
  bool primary;
  TRect expected;
};

// Rect takes left, top, right, bottom, so 800x600 at (100, 50) ends at (900, 650); when the output
// is off the expected rectangle is the whole 1280x800 screen.
const CrtcCase kCrtcCases[] = {
    {"PrimaryAwayFromTheCorner", 100, 50, 800, 600, true, Rect(100, 50, 900, 650)},
    {"NotPrimary", 200, 0, 640, 480, false, Rect(200, 0, 840, 480)},
    {"Off", 0, 0, 0, 0, false, Rect(0, 0, 1280, 800)},
    {"WholeScreen", 0, 0, 1280, 800, true, Rect(0, 0, 1280, 800)},
    {"OffAfterBeingPrimary", 0, 0, 0, 0, true, Rect(0, 0, 1280, 800)},
};

// One process goes through every configuration: the monitor is asked for
// anew each time, never remembered.
TEST_F(RandRServer, MonitorFollowsTheCrtc) {
  for (const CrtcCase& c : kCrtcCases) {
    SCOPED_TRACE(c.name);
    SetCrtc(c.x, c.y, c.width, c.height, c.primary);
    EXPECT_EQ(PrimaryMonitorRect(), c.expected);
    // The screen metrics follow the monitor's size, not the root window's.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.expected.Width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.expected.Height());
  }
}

struct OffsetReadCase {
  const char* name;
  TRect area;  // relative to the monitor at (100, 50)
};

// With the monitor at (100, 50), LeftOfTheScreen starts at root (-30, -20), partly off the screen,
// and PastTheMonitorOnTheScreen spans root (1100, 650) to (1300, 820), past the monitor and partly
// past the 1280x800 screen.
const OffsetReadCase kOffsetReads[] = {
    {"MonitorOrigin", Rect(0, 0, 64, 48)},
    {"WholeMonitor", Rect(0, 0, 800, 600)},
    {"LeftOfTheScreen", Rect(-130, -70, 20, 20)},
    {"PastTheMonitorOnTheScreen", Rect(1000, 600, 1200, 770)},
};

TEST_F(RandRServer, ReadsAreRelativeToTheMonitor) {
  // The monitor's origin (100, 50) is what the read areas are relative to.
  SetCrtc(100, 50, 800, 600, true);
  screen_testing::ShownPicture picture;
  // The picture covers the whole root window, so each root pixel has a known colour.
  screen_testing::FillWithPattern(picture);
  std::vector<std::vector<std::uint8_t>> reads(std::size(kOffsetReads));
  ASSERT_TRUE(picture.ReadWhileShown([&] {
    for (std::size_t i = 0; i < reads.size(); ++i) {
      const TRect& a = kOffsetReads[i].area;
      // 0xCD marks any byte the read leaves unwritten; the rows are packed with no padding.
      reads[i].assign(static_cast<std::size_t>(4 * a.Width() * a.Height()), 0xCD);
      // A failed read empties the buffer so the check below reports it after the picture is
      // hidden.
      if (!ReadScreenPixels(a.Left, a.Top, a.Width(), a.Height(), reads[i].data(), 4 * a.Width()))
        reads[i].clear();
    }
  }));
  for (std::size_t i = 0; i < reads.size(); ++i) {
    SCOPED_TRACE(kOffsetReads[i].name);
    const TRect& a = kOffsetReads[i].area;
    ASSERT_FALSE(reads[i].empty());
    long differences = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) {
        // Root coordinates are the monitor's origin plus the area's offset and the pixel's
        // position within it.
        const int rootX = 100 + a.Left + x, rootY = 50 + a.Top + y;
        const bool onScreen =
            rootX >= 0 && rootY >= 0 && rootX < picture.width() && rootY < picture.height();
        const std::array<std::uint8_t, 4> want =
            onScreen ? screen_testing::PatternBgrx(rootX, rootY, picture.width())
                     : std::array<std::uint8_t, 4>{0, 0, 0, 0};
        // Only the first difference is reported, while all of them are counted.
        if (std::memcmp(reads[i].data() + 4 * (y * a.Width() + x), want.data(), 4) != 0 &&
            differences++ == 0)
          ADD_FAILURE() << "first difference at root (" << rootX << ", " << rootY << ")";
      }
    EXPECT_EQ(differences, 0);
  }
}

}  // namespace
}  // namespace platform
