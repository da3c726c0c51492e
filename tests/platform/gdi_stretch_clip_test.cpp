// Block transfers' geometry: scaling, mirroring, clipping to both bitmaps and
// to the clip rectangle, overlapping copies, fills.
#include <gtest/gtest.h>

#include "gdi_test_helpers.h"
#include "platform/gdi.h"

namespace platform {
namespace {

using namespace platform::testing;

// A colour that names its coordinates.
COLORREF Mark(int x, int y) { return RGB(10 + x, 20 + y, 30); }

// A 32-bit bitmap whose every pixel is Mark(x, y), set one at a time through a temporary DC. The
// previous object is selected back before the DC is freed, and the caller owns the returned
// bitmap.
HBITMAP Marked(int width, int height) {
  const HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
  const HDC dc = CreateCompatibleDC(0);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(dc, x, y, Mark(x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

TEST(GdiStretch, ScalingSamplesTheNearestSourcePixel) {
  MemoryDc source(Marked(2, 2));
  MemoryDc up(ColorBitmap(4, 4, kBlack));
  // Doubling: destination (3, 1) reads source (1, 0).
  ASSERT_TRUE(StretchBlt(up.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, SRCCOPY));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(up.At(x, y), Mark(x / 2, y / 2)) << x << "," << y;

  MemoryDc big(Marked(6, 3));
  MemoryDc down(ColorBitmap(3, 1, kBlack));
  // Destination x covers source columns 2x and 2x + 1 over all three rows, so it reads (2x + 1,
  // 1).
  ASSERT_TRUE(StretchBlt(down.dc(), 0, 0, 3, 1, big.dc(), 0, 0, 6, 3, SRCCOPY));
  // Each destination pixel samples the centre of its share of the source.
  EXPECT_EQ(down.Row(0, 3), (std::vector<COLORREF>{Mark(1, 1), Mark(3, 1), Mark(5, 1)}));
}

TEST(GdiStretch, NegativeExtentsMirror) {
  struct Case {
    const char* name;
    int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
    bool flipX, flipY;
  };
  // A negative extent with its origin at the far edge covers the same pixels mirrored: x 3 with
  // width -3 spans columns 0 to 2. Two negative widths cancel each other.
  const Case cases[] = {
      {"destination width", 3, 0, -3, 2, 0, 0, 3, 2, true, false},
      {"destination height", 0, 2, 3, -2, 0, 0, 3, 2, false, true},
      {"source width", 0, 0, 3, 2, 3, 0, -3, 2, true, false},
      {"both widths", 3, 0, -3, 2, 3, 0, -3, 2, false, false},
      {"everything", 3, 2, -3, -2, 0, 0, 3, 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDc source(Marked(3, 2));
    MemoryDc dest(ColorBitmap(3, 2, kBlack));
    ASSERT_TRUE(StretchBlt(dest.dc(), c.x, c.y, c.width, c.height, source.dc(), c.sourceX,
                           c.sourceY, c.sourceWidth, c.sourceHeight, SRCCOPY));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(dest.At(x, y), Mark(c.flipX ? 2 - x : x, c.flipY ? 1 - y : y)) << x << "," << y;
  }
}

TEST(GdiStretch, TransfersAreClippedToBothBitmapsAndTheClipRectangle) {
  struct Case {
    const char* name;
    int x, y, sourceX, sourceY;
    TRect clip;  // empty: none
  };
  const Case cases[] = {
      {"destination off the left and top", -1, -2, 0, 0, {}},
      {"destination off the right", 3, 1, 0, 0, {}},
      {"source off its left", 0, 0, -2, 0, {}},
      {"source off its bottom", 1, 0, 0, 2, {}},
      {"clip rectangle", 0, 0, 0, 0, Rect(1, 1, 3, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryDc source(Marked(4, 4));
    MemoryDc dest(ColorBitmap(5, 4, kBlack));
    if (!c.clip.IsEmpty())
      IntersectClipRect(dest.dc(), c.clip.Left, c.clip.Top, c.clip.Right, c.clip.Bottom);
    // A 4×4 copy into a 5×4 destination, whatever the offsets.
    ASSERT_TRUE(BitBlt(dest.dc(), c.x, c.y, 4, 4, source.dc(), c.sourceX, c.sourceY, SRCCOPY));
    // Removes the clip before the pixels are read back.
    SelectClipRgn(dest.dc(), 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        // Maps each destination pixel to its source pixel. With source x at -2, destination
        // columns 0 and 1 fall outside the source and stay black, while columns 2 and 3 get source
        // columns 0 and 1.
        const int sx = x - c.x + c.sourceX, sy = y - c.y + c.sourceY;
        const bool inBlit = x >= c.x && x < c.x + 4 && y >= c.y && y < c.y + 4;
        const bool inSource = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
        const bool inClip = c.clip.IsEmpty() || (x >= c.clip.Left && x < c.clip.Right &&
                                                 y >= c.clip.Top && y < c.clip.Bottom);
        EXPECT_EQ(dest.At(x, y), inBlit && inSource && inClip ? Mark(sx, sy) : kBlack)
            << x << "," << y;
      }
  }
}

TEST(GdiStretch, OverlappingCopiesWithinOneBitmapSeeTheOriginal) {
  // Shifts one row down, then one row up, each also one column right. Source and destination
  // therefore overlap, and a copy in the wrong row order would read rows it had already written.
  for (int dy : {1, -1}) {
    for (bool stretchCall : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "shift " << dy << (stretchCall ? " stretch" : ""));
      MemoryDc dc(Marked(3, 4));
      // Picks the top so both 3-row areas stay within the 4 rows: the down shift copies rows 0-2
      // to 1-3, and the up shift copies rows 1-3 to 0-2.
      const int top = dy > 0 ? 0 : 1;
      if (stretchCall)
        StretchBlt(dc.dc(), 1, top + dy, 2, 3, dc.dc(), 0, top, 2, 3, SRCCOPY);
      else
        BitBlt(dc.dc(), 1, top + dy, 2, 3, dc.dc(), 0, top, SRCCOPY);
      // Each pixel must hold the original mark of the pixel one column left and dy rows above.
      for (int y = top + dy; y < top + dy + 3; ++y)
        for (int x = 1; x < 3; ++x) EXPECT_EQ(dc.At(x, y), Mark(x - 1, y - dy)) << x << "," << y;
    }
  }
}

TEST(GdiStretch, LargeCopiesBetweenLayoutsKeepEveryPixel) {
  // The same-format path copies rows; other formats go pixel by pixel.
  MemoryDc source(Marked(200, 60));
  for (int bits : {32, 24, 16}) {
    SCOPED_TRACE(bits);
    TBitmap target;
    // 32 uses the device format, and 16 uses a 15-bit one.
    target.SetPixelFormat(bits == 32 ? pfDevice : bits == 24 ? pf24bit : pf15bit);
    target.SetSize(200, 60);
    const HDC dc = target.Canvas().Handle();
    ASSERT_TRUE(BitBlt(dc, 0, 0, 200, 60, source.dc(), 0, 0, SRCCOPY));
    // Samples every 7th row and 13th column instead of all 12000 pixels.
    for (int y = 0; y < 60; y += 7)
      for (int x = 0; x < 200; x += 13) {
        const COLORREF expected = Mark(x, y);
        const COLORREF got = GetPixel(dc, x, y);
        if (bits == 16)  // five bits per channel
          EXPECT_EQ(got & 0xF8F8F8, expected & 0xF8F8F8) << x << "," << y;
        else
          EXPECT_EQ(got, expected) << x << "," << y;
      }
  }
}

TEST(GdiStretch, FillsUseTheirBrushAndClearBrushesDrawNothing) {
  MemoryDc dc(ColorBitmap(4, 3, kWhite));
  const HBRUSH red = CreateSolidBrush(kRed);
  // Normalised to columns 1 to 2 of row 1. Right and bottom are exclusive, so row 2 stays white.
  EXPECT_EQ(FillRect(dc.dc(), Rect(3, 2, 1, 1), red), 1);  // an inverted rectangle
  EXPECT_EQ(dc.Row(1, 4), (std::vector<COLORREF>{kWhite, kRed, kRed, kWhite}));
  EXPECT_EQ(dc.At(1, 2), kWhite);
  DeleteObject(red);

  const HGDIOBJ old = SelectObject(dc.dc(), GetStockObject(NULL_BRUSH));
  // With the null brush selected, PATCOPY succeeds but changes nothing.
  EXPECT_TRUE(PatBlt(dc.dc(), 0, 0, 4, 3, PATCOPY));
  EXPECT_EQ(dc.At(0, 0), kWhite);
  const HBRUSH blue = CreateSolidBrush(kBlue);
  SelectObject(dc.dc(), blue);
  EXPECT_TRUE(PatBlt(dc.dc(), 0, 0, 1, 1, PATINVERT));
  EXPECT_EQ(dc.At(0, 0), RGB(255, 255, 0));  // blue XOR white
  SelectObject(dc.dc(), old);
  DeleteObject(blue);
}

TEST(GdiStretch, EmptyExtentsDrawNothingAndSucceed) {
  MemoryDc source(ColorBitmap(2, 2, kRed));
  MemoryDc dest(ColorBitmap(2, 2, kBlue));
  // A zero destination width, then a zero source height, then a destination wholly outside the 2×2
  // bitmap: each returns true and leaves the blue.
  EXPECT_TRUE(StretchBlt(dest.dc(), 0, 0, 0, 2, source.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_TRUE(StretchBlt(dest.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 2, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dest.dc(), 5, 5, 2, 2, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dest.At(0, 0), kBlue);
}

}  // namespace
}  // namespace platform
