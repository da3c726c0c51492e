// Reading a true-colour screen: a known picture with a distinct colour at
// every pixel is shown over the whole screen and read back, through MIT-SHM
// and through plain GetImage requests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/screen.h"
#include "platform/screen_picture.h"
#include "platform/screen_strips.h"
#include "platform/screen_x11.h"
#include "platform/system_error.h"
#include "support/test_support.h"

namespace platform {
namespace {

using screen_testing::ShownPicture;

using Bgrx = std::array<std::uint8_t, 4>;

// A rectangle to read, placed relative to the screen's size.
struct ReadCase {
  const char* name;
  TRect (*place)(int width, int height);  // left, top, right, bottom
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const ReadCase kReadCases[] = {
    {"WholeScreen", [](int w, int h) { return Rect(0, 0, w, h); }},
    {"BeyondEverySide", [](int w, int h) { return Rect(-5, -3, w + 7, h + 4); }},
    {"OverTopLeftCorner", [](int, int) { return Rect(-10, -7, 40, 33); }},
    {"OverBottomRightCorner", [](int w, int h) { return Rect(w - 30, h - 20, w + 34, h + 28); }},
    {"WhollyOutside", [](int w, int) { return Rect(w + 5, 10, w + 25, 20); }},
    {"WhollyAbove", [](int, int) { return Rect(100, -50, 140, -1); }},
    {"FirstPixel", [](int, int) { return Rect(0, 0, 1, 1); }},
    {"LastPixel", [](int w, int h) { return Rect(w - 1, h - 1, w, h); }},
    {"InnerPixel", [](int, int) { return Rect(777, 555, 778, 556); }},
    {"TallColumn", [](int, int h) { return Rect(3, 0, 5, h); }},
    {"WideBand", [](int w, int) { return Rect(0, 301, w, 302); }},
};

std::string Text(const Bgrx& c) {  // red, green, blue, fourth byte
  return std::to_string(c[2]) + "," + std::to_string(c[1]) + "," + std::to_string(c[0]) + "," +
         std::to_string(c[3]);
}

constexpr std::uint8_t kFill = 0xCD;  // what the buffer held before the read
constexpr int kPadding = 12;          // bytes after each row that must stay untouched

// The pattern shown over the whole true-colour screen.
class PatternScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string display = testing_support::TestDisplay(0);
    if (display.empty()) GTEST_SKIP() << "GIFGRAB_TEST_DISPLAY is not set";
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_TRUE(ScreenAvailable());
    picture_ = std::make_unique<ShownPicture>();
    ASSERT_EQ(picture_->depth(), 24);
    screen_testing::FillWithPattern(*picture_);
  }

  // The colour the screen shows at (x, y), black outside it.
  Bgrx Expected(int x, int y) const {
    if (x < 0 || y < 0 || x >= picture_->width() || y >= picture_->height()) return {0, 0, 0, 0};
    return screen_testing::PatternBgrx(x, y, picture_->width());
  }

  // Compares the read rectangle with the picture; reports the first
  // difference and their count.
  void ExpectPicture(const TRect& area, const std::uint8_t* rows, std::ptrdiff_t stride) const {
    long differences = 0;
    for (int y = 0; y < area.Height(); ++y)
      for (int x = 0; x < area.Width(); ++x) {
        Bgrx got;
        std::memcpy(&got, rows + y * stride + 4 * x, 4);
        const Bgrx want = Expected(area.Left + x, area.Top + y);
        if (got == want) continue;
        if (differences++ == 0)
          ADD_FAILURE() << "first difference at (" << area.Left + x << ", " << area.Top + y
                        << "): got " << Text(got) << " want " << Text(want);
      }
    EXPECT_EQ(differences, 0);
  }

  std::unique_ptr<ShownPicture> picture_;
};

class ScreenPixels : public PatternScreen,
                     public ::testing::WithParamInterface<std::tuple<ReadCase, bool>> {};

TEST_P(ScreenPixels, ReadsThePictureExactly) {
  const auto& [readCase, shared] = GetParam();
  x11::AllowSharedMemory(shared);
  const TRect area = readCase.place(picture_->width(), picture_->height());
  const std::ptrdiff_t stride = 4 * area.Width() + kPadding;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stride * area.Height()), kFill);
  bool read = false;
  ASSERT_TRUE(picture_->ReadWhileShown([&] {
    read =
        ReadScreenPixels(area.Left, area.Top, area.Width(), area.Height(), buffer.data(), stride);
  }));
  ASSERT_TRUE(read);
  const bool anyOnScreen = area.Right > 0 && area.Bottom > 0 && area.Left < picture_->width() &&
                           area.Top < picture_->height();
  if (anyOnScreen) {
    EXPECT_EQ(x11::LastReadUsedSharedMemory(), shared);
  }
  ExpectPicture(area, buffer.data(), stride);
  for (int y = 0; y < area.Height(); ++y)
    for (int i = 0; i < kPadding; ++i)
      ASSERT_EQ(buffer[static_cast<std::size_t>(y * stride + 4 * area.Width() + i)], kFill)
          << "row " << y << " was written past its end";
}

INSTANTIATE_TEST_SUITE_P(Rectangles, ScreenPixels,
                         ::testing::Combine(::testing::ValuesIn(kReadCases),
                                            ::testing::Values(true, false)),
                         [](const ::testing::TestParamInfo<ScreenPixels::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_SharedMemory" : "_GetImage");
                         });

// Rows from the bottom up: a negative stride from the last row's start.
TEST_F(PatternScreen, NegativeStrideFillsRowsUpwards) {
  const TRect area = Rect(-2, 40, 300, 90);
  const std::ptrdiff_t rowBytes = 4 * area.Width();
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(rowBytes * area.Height()), kFill);
  std::uint8_t* lastRow = buffer.data() + rowBytes * (area.Height() - 1);
  bool read = false;
  ASSERT_TRUE(picture_->ReadWhileShown([&] {
    read = ReadScreenPixels(area.Left, area.Top, area.Width(), area.Height(), lastRow, -rowBytes);
  }));
  ASSERT_TRUE(read);
  ExpectPicture(area, lastRow, -rowBytes);
}

// Several threads reading at once each get the whole picture.
TEST_F(PatternScreen, ConcurrentReadsAreEachExact) {
  const TRect area = Rect(0, 0, picture_->width(), picture_->height());
  const std::ptrdiff_t stride = 4 * area.Width();
  std::vector<std::vector<std::uint8_t>> buffers(3);
  std::vector<std::uint8_t> results(buffers.size());  // one byte per thread
  ASSERT_TRUE(picture_->ReadWhileShown([&] {
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < buffers.size(); ++i) {
      buffers[i].assign(static_cast<std::size_t>(stride * area.Height()), kFill);
      threads.emplace_back([&, i] {
        results[i] = ReadScreenPixels(0, 0, area.Width(), area.Height(), buffers[i].data(), stride);
      });
    }
    for (std::thread& thread : threads) thread.join();
  }));
  for (std::size_t i = 0; i < buffers.size(); ++i) {
    ASSERT_TRUE(results[i]);
    ExpectPicture(area, buffers[i].data(), stride);
  }
}

TEST(ScreenStrips, AWholeScreenReadSpansSeveralStrips) {
  // The whole-screen cases above are only a test of the strip loops if the
  // screen is larger than one strip of either kind.
  const std::string display = testing_support::TestDisplay(0);
  if (display.empty()) GTEST_SKIP() << "GIFGRAB_TEST_DISPLAY is not set";
  setenv("DISPLAY", display.c_str(), 1);
  const TRect screen = PrimaryMonitorRect();
  EXPECT_GT(screen.Height(), 2 * x11::StripRows(screen.Width(), x11::kSharedStripBytes));
  EXPECT_GT(screen.Height(), 2 * x11::StripRows(screen.Width(), x11::kGetImageStripBytes));
}

}  // namespace
}  // namespace platform
