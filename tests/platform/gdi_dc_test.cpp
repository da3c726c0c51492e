// Memory device contexts: their first bitmap, selection, capabilities,
// clipping, pixels, colours and DIB colour tables.
#include <gtest/gtest.h>

#include "gdi_test_helpers.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/gdi.h"

namespace platform {
namespace {

using namespace platform::testing;

// A fresh memory DC starts with a 1×1 monochrome bitmap, black text and a white background, and
// SelectObject answers the object it replaced.
TEST(GdiDc, ANewMemoryDcHoldsAOneByOneMonochromeBitmap) {
  const HDC dc = CreateCompatibleDC(0);
  const HBITMAP first = GetCurrentBitmap(dc);
  BITMAP info;
  ASSERT_EQ(GetObject(first, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmHeight, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
  EXPECT_EQ(GetTextColor(dc), kBlack);
  EXPECT_EQ(GetBkColor(dc), kWhite);

  const HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, nullptr);
  EXPECT_EQ(SelectObject(dc, bitmap), first);
  EXPECT_EQ(GetCurrentBitmap(dc), bitmap);
  EXPECT_EQ(SelectObject(dc, first), bitmap);
  const HBRUSH brush = CreateSolidBrush(kRed);
  // A new DC holds the stock white brush; the red brush replaces it and is swapped back out before
  // it is deleted.
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
  DeleteObject(brush);
  // The bitmap was selected out again above, because a selected bitmap cannot be deleted.
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(GdiDc, CapabilitiesAreThoseOfTheSelectedBitmap) {
  TBitmap indexed;
  indexed.SetPixelFormat(pf4bit);
  indexed.SetSize(7, 5);
  MemoryDc color(CreateBitmap(6, 4, 1, 32, nullptr));
  struct Case {
    int index;
    int colorValue;
    int indexedValue;
  };
  // A 32-bit DDB has no palette, so NUMCOLORS is -1, SIZEPALETTE is 0 and RC_PALETTE is absent; a
  // 4-bit DIB reports its 16 colours and RC_PALETTE. HORZRES and VERTRES are the selected bitmap's
  // size.
  const Case cases[] = {{BITSPIXEL, 32, 4},  {PLANES, 1, 1},     {HORZRES, 6, 7},
                        {VERTRES, 4, 5},     {NUMCOLORS, -1, 16}, {SIZEPALETTE, 0, 16},
                        {RASTERCAPS, 0, RC_PALETTE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GetDeviceCaps(color.dc(), c.index), c.colorValue);
    EXPECT_EQ(GetDeviceCaps(indexed.Canvas().Handle(), c.index), c.indexedValue);
  }
}

TEST(GdiDc, CompatibleBitmapsTakeTheFormatOfTheSelectedBitmap) {
  TBitmap indexed;
  indexed.SetPixelFormat(pf8bit);
  indexed.SetSize(2, 2);
  // A bitmap compatible with the 8-bit DIB's DC is itself 8-bit and gets the same 256-entry colour
  // table.
  const HBITMAP compatible = CreateCompatibleBitmap(indexed.Canvas().Handle(), 5, 3);
  MemoryDc dc(compatible);
  EXPECT_EQ(GetDeviceCaps(dc.dc(), BITSPIXEL), 8);
  RGBQUAD mine[256], theirs[256];
  EXPECT_EQ(GetDIBColorTable(dc.dc(), 0, 256, mine), 256u);
  GetDIBColorTable(indexed.Canvas().Handle(), 0, 256, theirs);
  EXPECT_TRUE(std::equal(mine, mine + 256, theirs));

  const HDC fresh = CreateCompatibleDC(0);  // holds the 1×1 monochrome bitmap
  // On a fresh DC the selected bitmap is monochrome, so the compatible bitmap is 1 bit deep.
  MemoryDc mono(CreateCompatibleBitmap(fresh, 4, 4));
  EXPECT_EQ(GetDeviceCaps(mono.dc(), BITSPIXEL), 1);
  DeleteDC(fresh);
}

TEST(GdiDc, ClipBoxStartsAtTheBitmapAndNarrows) {
  MemoryDc dc(CreateBitmap(10, 8, 1, 32, nullptr));
  TRect box;
  EXPECT_EQ(GetClipBox(dc.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box, Rect(0, 0, 10, 8));
  // The new clip is the intersection with the current one: (2, -5, 20, 6) with (0, 0, 10, 8) gives
  // (2, 0, 10, 6).
  EXPECT_EQ(IntersectClipRect(dc.dc(), 2, -5, 20, 6), SIMPLEREGION);
  GetClipBox(dc.dc(), &box);
  EXPECT_EQ(box, Rect(2, 0, 10, 6));
  // (12, 0, 14, 2) lies right of x = 10, so nothing remains and the box is empty.
  EXPECT_EQ(IntersectClipRect(dc.dc(), 12, 0, 14, 2), NULLREGION);
  GetClipBox(dc.dc(), &box);
  EXPECT_TRUE(box.IsEmpty());
  // Selecting a null region restores the whole bitmap as the clip.
  EXPECT_EQ(SelectClipRgn(dc.dc(), 0), SIMPLEREGION);
  GetClipBox(dc.dc(), &box);
  EXPECT_EQ(box, Rect(0, 0, 10, 8));
}

TEST(GdiDc, PixelsOutsideTheBitmapOrTheClipAreRefused) {
  MemoryDc dc(ColorBitmap(4, 4, kBlue));
  EXPECT_EQ(dc.At(3, 3), kBlue);
  // Reads and writes outside the bitmap answer 0xFFFFFFFF instead of a colour.
  EXPECT_EQ(GetPixel(dc.dc(), 4, 0), 0xFFFFFFFFu);
  EXPECT_EQ(GetPixel(dc.dc(), 0, -1), 0xFFFFFFFFu);
  EXPECT_EQ(SetPixel(dc.dc(), -1, 0, kRed), 0xFFFFFFFFu);
  IntersectClipRect(dc.dc(), 0, 0, 2, 2);
  // Inside the bitmap but outside the 2×2 clip, a write is refused the same way and the pixel
  // stays blue.
  EXPECT_EQ(SetPixel(dc.dc(), 3, 3, kRed), 0xFFFFFFFFu);
  EXPECT_EQ(SetPixel(dc.dc(), 1, 1, kRed), kRed);
  SelectClipRgn(dc.dc(), 0);
  EXPECT_EQ(dc.At(3, 3), kBlue);
  EXPECT_EQ(dc.At(1, 1), kRed);
}

TEST(GdiDc, SetPixelStoresWhatTheFormatCanHold) {
  struct Case {
    TPixelFormat format;
    COLORREF asked;
    COLORREF stored;
  };
  // Each format stores the nearest colour it can hold: light grey becomes white in 1 bit, and
  // (120, 130, 128) becomes the 16-colour grey. Green 8 in 5 bits is 1, widened back as 1 << 3 =
  // 8. Green 4 in the 6 bits of 16-bit is 1, widened as 1 << 2 = 4. Both therefore survive
  // exactly.
  const Case cases[] = {
      {pf1bit, RGB(200, 200, 200), kWhite},   {pf1bit, RGB(40, 40, 90), kBlack},
      {pf4bit, RGB(250, 10, 10), kRed},       {pf4bit, RGB(120, 130, 128), RGB(128, 128, 128)},
      {pf15bit, RGB(255, 8, 0), RGB(255, 8, 0)}, {pf16bit, RGB(0, 4, 255), RGB(0, 4, 255)},
      {pf24bit, RGB(1, 2, 3), RGB(1, 2, 3)},  {pfDevice, RGB(1, 2, 3), RGB(1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    TBitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    bitmap.SetSize(2, 2);
    const HDC dc = bitmap.Canvas().Handle();
    // SetPixel answers the colour actually stored, which GetPixel then reads back.
    EXPECT_EQ(SetPixel(dc, 1, 0, c.asked), c.stored);
    EXPECT_EQ(GetPixel(dc, 1, 0), c.stored);
  }
}

TEST(GdiDc, ColoursAreKeptPerDc) {
  const HDC dc = CreateCompatibleDC(0);
  // The setters answer the previous colour, here a fresh DC's black text and white background.
  EXPECT_EQ(SetTextColor(dc, kRed), kBlack);
  EXPECT_EQ(SetBkColor(dc, kBlue), kWhite);
  EXPECT_EQ(GetTextColor(dc), kRed);
  EXPECT_EQ(GetBkColor(dc), kBlue);
  DeleteDC(dc);
}

TEST(GdiDc, PalettesSelectAndRealize) {
  const HDC dc = CreateCompatibleDC(0);
  const HPALETTE halftone = CreateHalftonePalette(dc);
  // A fresh DC holds the stock default palette; RealizePalette then answers the 256 entries of the
  // halftone palette.
  EXPECT_EQ(SelectPalette(dc, halftone, true), GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(dc), 256u);
  EXPECT_EQ(SelectPalette(dc, GetStockObject(DEFAULT_PALETTE), true), halftone);
  DeleteDC(dc);
  // Once selected out, the halftone palette is deleted successfully.
  EXPECT_TRUE(DeleteObject(halftone));
}

TEST(GdiDc, DibColourTablesAreReadAndWrittenThroughTheDc) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf4bit);
  bitmap.SetSize(3, 1);
  const HDC dc = bitmap.Canvas().Handle();
  RGBQUAD table[16];
  // A 4-bit DIB's colour table has 16 entries.
  ASSERT_EQ(GetDIBColorTable(dc, 0, 16, table), 16u);
  EXPECT_EQ(table[9], (RGBQUAD{0, 0, 255, 0}));  // red in the standard order
  // Reading from entry 14 stops at the table's end, giving entries 14 and 15 only.
  EXPECT_EQ(GetDIBColorTable(dc, 14, 16, table), 2u);

  const RGBQUAD pink{200, 100, 255, 0};
  EXPECT_EQ(SetDIBColorTable(dc, 15, 4, &pink), 1u);  // a 4-bit table ends at 15
  ASSERT_EQ(GetDIBColorTable(dc, 15, 1, table), 1u);
  EXPECT_EQ(table[0], pink);
  // The high nibble of the first byte holds pixel 0. Entry 15 is {200, 100, 255}, that is blue
  // 200, green 100 and red 255, so it reads back as RGB(255, 100, 200).
  static_cast<std::uint8_t*>(bitmap.ScanLine(0))[0] = 0xF0;  // pixel 0 uses entry 15
  EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), static_cast<TColor>(RGB(255, 100, 200)));

  MemoryDc ddb(CreateBitmap(2, 2, 1, 32, nullptr));
  // A DDB has no colour table, so nothing is read.
  EXPECT_EQ(GetDIBColorTable(ddb.dc(), 0, 16, table), 0u);
}

}  // namespace
}  // namespace platform
