/*
 * Tests MulDiv's rounding and its -1 result, rectangle intersection, and the resolution of system
 * colours to RGB values.
 */
#include <gtest/gtest.h>

#include "platform/types.h"

namespace platform {
namespace {

TEST(MulDiv, RoundsHalfAwayFromZero) {
  struct Case {
    // Worked cases: 32×100/1080 is 2.96, giving 3; 1056×100/1080 is 97.8, giving 98; 1×-3/2 is
    // -1.5, giving -2; division by zero gives -1.
    std::int32_t a, b, c, expected;
  } cases[] = {
      {1, 1, 2, 1},      {-1, 1, 2, -1},   {1, -3, 2, -2},   {1, 1, 3, 0},
      {2, 1, 3, 1},      {32, 100, 1080, 3}, {1056, 100, 1080, 98}, {5, 10, 0, -1},
      {0x7FFFFFFF, 2, 1, -1},  // does not fit in 32 bits
      {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Rect, Intersection) {
  TRect r;
  EXPECT_TRUE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
  EXPECT_EQ(r, Rect(5, 5, 10, 10));
  // The rectangles touch only at x = 10, and a right edge is exclusive, so they share no pixel and
  // r is left empty.
  EXPECT_FALSE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
  EXPECT_TRUE(r.IsEmpty());
}

TEST(Color, SystemColorsResolve) {
  EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456u);
}

}  // namespace
}  // namespace platform
