// TBitmap: size, handles and their ownership, palettes, transparency and its
// mask, copying, drawing and change notification.
#include <gtest/gtest.h>

#include "gdi_test_helpers.h"
#include <functional>
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/picture.h"

namespace platform {
namespace {

using namespace platform::testing;

// Pixels returns a TColor, so expected COLORREF values are cast before they are compared.
TColor Color(COLORREF c) { return static_cast<TColor>(c); }

// A bitmap whose change notifications are counted.
struct Watched {
  TBitmap bitmap;
  int changes = 0;
  Watched() {
    // Each notification must name this bitmap as its sender. The lambda captures this, so a
    // Watched has to stay where it was constructed.
    bitmap.OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, &bitmap);
      ++changes;
    };
  }
};

TEST(Bitmap, ANewBitmapIsAnEmptyDeviceBitmap) {
  TBitmap bitmap;
  EXPECT_TRUE(bitmap.GetEmpty());
  EXPECT_EQ(bitmap.Handle(), 0u);
  EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
  EXPECT_EQ(bitmap.HandleType(), bmDDB);
  EXPECT_EQ(bitmap.MaskHandle(), 0u);
  // Without rows there is no scan line to give, so ScanLine raises.
  EXPECT_THROW(bitmap.ScanLine(0), EInvalidGraphicOperation);
}

TEST(Bitmap, SizingKeepsTheTopLeftAndTheFormatAndPaintsNewPixelsWhite) {
  for (TPixelFormat format : {pfDevice, pf1bit, pf4bit, pf8bit, pf16bit, pf24bit}) {
    SCOPED_TRACE(int(format));
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetWidth(3);
    // Setting only the width leaves the bitmap empty until a height is set.
    EXPECT_TRUE(bitmap.GetEmpty());  // no height yet
    bitmap.SetHeight(2);
    ASSERT_FALSE(bitmap.GetEmpty());
    EXPECT_EQ(bitmap.Canvas().Pixels(2, 1), Color(kWhite));
    bitmap.Canvas().SetPixels(0, 0, kBlack);
    bitmap.Canvas().SetPixels(2, 1, kBlack);
    // Growing keeps the top-left pixels and paints the new area white. Shrinking to 1×1 afterwards
    // keeps only (0,0) and narrows the canvas clip rectangle to match.
    bitmap.SetSize(5, 4);
    EXPECT_EQ(bitmap.PixelFormat(), format);
    EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), Color(kBlack));
    EXPECT_EQ(bitmap.Canvas().Pixels(2, 1), Color(kBlack));
    EXPECT_EQ(bitmap.Canvas().Pixels(1, 0), Color(kWhite));
    EXPECT_EQ(bitmap.Canvas().Pixels(4, 3), Color(kWhite));
    bitmap.SetSize(1, 1);
    EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), Color(kBlack));
    EXPECT_EQ(bitmap.Canvas().ClipRect(), Rect(0, 0, 1, 1));
  }
}

TEST(Bitmap, ScanLineChecksTheRow) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(5, 3);
  EXPECT_NE(bitmap.ScanLine(2), nullptr);
  // The difference between two row addresses gives the stride, and its sign says that row 1
  // follows row 0 in memory.
  EXPECT_EQ(static_cast<std::uint8_t*>(bitmap.ScanLine(1)) -
                static_cast<std::uint8_t*>(bitmap.ScanLine(0)),
            16);  // 15 bytes rounded up to whole 32-bit words
  // Both the row before the first and the row past the last raise, with the framework's message.
  for (int row : {-1, 3}) {
    try {
      bitmap.ScanLine(row);
      ADD_FAILURE() << row;
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_EQ(e.Message(), "Indice ligne hors limites");
    }
  }
}

TEST(Bitmap, ConversionReplacesTheHandleAndTheCanvasFollows) {
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  const HDC dc = bitmap.Canvas().Handle();
  const HBITMAP before = bitmap.Handle();
  // Changing the format replaces the handle and frees the old one. The canvas keeps its DC and
  // selects the new bitmap, so drawing afterwards lands in the new memory.
  bitmap.SetPixelFormat(pf24bit);
  EXPECT_NE(bitmap.Handle(), before);
  EXPECT_THROW(GetObjectType(before), EInvalidGraphicOperation);  // freed
  EXPECT_EQ(bitmap.Canvas().Handle(), dc);
  EXPECT_EQ(GetCurrentBitmap(dc), bitmap.Handle());
  bitmap.Canvas().SetPixels(1, 1, kRed);
  const auto* row = static_cast<const std::uint8_t*>(bitmap.ScanLine(1));
  // 24-bit pixels are stored blue, green, red, so the red of pixel 1 is byte 3+2 = 5.
  EXPECT_EQ(row[5], 255);  // red of pixel 1, in the new memory
}

TEST(Bitmap, HandlesAreAdoptedAndReleased) {
  const HBITMAP adopted = CreateBitmap(6, 2, 1, 32, nullptr);
  {
    TBitmap bitmap;
    bitmap.SetHandle(adopted);
    EXPECT_EQ(bitmap.GetWidth(), 6);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), Color(kBlack));
    // ReleaseHandle hands the adopted handle back and leaves the bitmap empty with a width of 0.
    EXPECT_EQ(bitmap.ReleaseHandle(), adopted);
    EXPECT_TRUE(bitmap.GetEmpty());
    EXPECT_EQ(bitmap.GetWidth(), 0);
  }
  // Released: the bitmap's end did not free it, and no DC holds it.
  EXPECT_TRUE(DeleteObject(adopted));

  const HBITMAP owned = CreateBitmap(2, 2, 1, 32, nullptr);
  { TBitmap bitmap; bitmap.SetHandle(owned); bitmap.Canvas().Handle(); }
  EXPECT_THROW(GetObjectType(owned), EInvalidGraphicOperation);
  TBitmap bitmap;
  EXPECT_THROW(bitmap.SetHandle(owned), EInvalidGraphicOperation);
}

TEST(Bitmap, IndexedBitmapsGiveAPaletteOfTheirTable) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf4bit);
  bitmap.SetSize(2, 2);
  const HPALETTE palette = bitmap.GetPalette();
  ASSERT_NE(palette, 0u);
  EXPECT_EQ(bitmap.GetPalette(), palette);  // cached
  // A query for zero entries with no buffer returns the count, which is 16 for 4 bits. Entry 9 of
  // that table is pure red.
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 16u);
  PALETTEENTRY red;
  GetPaletteEntries(palette, 9, 1, &red);
  EXPECT_EQ(red, (PALETTEENTRY{255, 0, 0, 0}));

  LOGPALETTE log;
  log.palPalEntry = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
  const HPALETTE given = CreatePalette(log);
  // A palette set on an indexed bitmap rewrites its colour table to the palette's three entries.
  // RGBQUAD stores blue first, so (7,8,9) reads back as {9,8,7}, and the bitmap then hands back
  // the given palette.
  bitmap.SetPalette(given);
  EXPECT_TRUE(bitmap.PaletteModified());
  RGBQUAD table[16];
  ASSERT_EQ(GetDIBColorTable(bitmap.Canvas().Handle(), 0, 16, table), 3u);
  EXPECT_EQ(table[2], (RGBQUAD{9, 8, 7, 0}));
  EXPECT_EQ(bitmap.GetPalette(), given);

  TBitmap direct;
  direct.SetSize(1, 1);
  // A direct-colour bitmap has no palette of its own, but it keeps one that it is given.
  EXPECT_EQ(direct.GetPalette(), 0u);
  const HPALETTE kept = CreateHalftonePalette(0);
  direct.SetPalette(kept);
  EXPECT_EQ(direct.GetPalette(), kept);
}

TEST(Bitmap, TheMaskMarksTheTransparentColour) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(3, 2);
  // In automatic mode the transparent colour is read from the bottom-left pixel.
  bitmap.Canvas().SetPixels(0, 1, kRed);  // bottom-left: the automatic colour
  bitmap.Canvas().SetPixels(2, 0, kRed);
  EXPECT_EQ(bitmap.TransparentMode(), tmAuto);
  EXPECT_EQ(bitmap.TransparentColor(), Color(kRed));
  auto maskRows = [&](HBITMAP mask) {
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dc, mask);
    std::vector<COLORREF> rows;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) rows.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return rows;
  };
  const HBITMAP mask = bitmap.MaskHandle();
  BITMAP info;
  GetObject(mask, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  // The mask is one bit deep and white where a pixel matches the transparent colour. Only (2,0)
  // and (0,1) are red, so only those two are white.
  EXPECT_EQ(maskRows(mask),
            (std::vector<COLORREF>{kBlack, kBlack, kWhite, kWhite, kBlack, kBlack}));

  // Setting a colour switches to fixed mode, so later pixel changes no longer move it, while the
  // mask follows the pixels. After (0,1) turns blue, only (2,0) stays white. Going back to
  // automatic reads the bottom-left pixel again.
  bitmap.SetTransparentColor(kRed);
  EXPECT_EQ(bitmap.TransparentMode(), tmFixed);
  bitmap.Canvas().SetPixels(0, 1, kBlue);
  EXPECT_EQ(bitmap.TransparentColor(), Color(kRed));
  EXPECT_EQ(maskRows(bitmap.MaskHandle()),
            (std::vector<COLORREF>{kBlack, kBlack, kWhite, kBlack, kBlack, kBlack}));
  bitmap.SetTransparentMode(tmAuto);
  EXPECT_EQ(bitmap.TransparentColor(), Color(kBlue));
}

TEST(Bitmap, AssignCopiesDeeplyAndEmptiesFromNothing) {
  TBitmap original;
  original.SetPixelFormat(pf8bit);
  original.SetSize(4, 3);
  original.Canvas().SetPixels(1, 1, kRed);
  original.SetTransparentColor(kRed);
  original.SetTransparent(true);

  TBitmap copy;
  // The copy gets its own handle with the same format, pixels and transparency settings, and
  // drawing on it leaves the original alone.
  copy.Assign(&original);
  EXPECT_EQ(copy.PixelFormat(), pf8bit);
  EXPECT_EQ(copy.GetWidth(), 4);
  EXPECT_NE(copy.Handle(), original.Handle());
  EXPECT_EQ(copy.Canvas().Pixels(1, 1), Color(kRed));
  EXPECT_TRUE(copy.GetTransparent());
  EXPECT_EQ(copy.TransparentMode(), tmFixed);
  copy.Canvas().SetPixels(1, 1, kBlue);
  EXPECT_EQ(original.Canvas().Pixels(1, 1), Color(kRed));

  // Assigning nullptr empties the bitmap. A source that is not a bitmap raises EConvertError.
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.GetEmpty());
  TPicture picture;
  EXPECT_THROW(copy.Assign(&picture), EConvertError);
}

TEST(Bitmap, DrawStretchesThroughCopyModeAndSkipsTransparentPixels) {
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(2, 1);
  picture.Canvas().SetPixels(0, 0, kRed);
  picture.Canvas().SetPixels(1, 0, kGreen);

  TBitmap target;
  target.SetSize(4, 2);
  // Stretching 2×1 to 4×2 turns each source pixel into a 2×2 block, red on the left and green on
  // the right.
  target.Canvas().StretchDraw(Rect(0, 0, 4, 2), &picture);
  EXPECT_EQ(target.Canvas().Pixels(1, 1), Color(kRed));
  EXPECT_EQ(target.Canvas().Pixels(2, 0), Color(kGreen));

  target.Canvas().SetCopyMode(cmSrcInvert);
  target.Canvas().Draw(0, 0, &picture);  // red XOR red, green XOR red
  EXPECT_EQ(target.Canvas().Pixels(0, 0), Color(kBlack));
  EXPECT_EQ(target.Canvas().Pixels(1, 0), Color(RGB(255, 255, 0)));

  target.Canvas().SetCopyMode(cmSrcCopy);
  target.Canvas().FillRect(Rect(0, 0, 4, 2));  // white
  picture.SetTransparentColor(kGreen);
  picture.SetTransparent(true);
  // With green transparent, the right half keeps the white fill and the left half still receives
  // red.
  target.Canvas().StretchDraw(Rect(0, 0, 4, 2), &picture);
  EXPECT_EQ(target.Canvas().Pixels(0, 1), Color(kRed));
  EXPECT_EQ(target.Canvas().Pixels(3, 1), Color(kWhite));  // kept
}

TEST(Bitmap, EveryChangeIsSignalled) {
  struct Step {
    const char* name;
    std::function<void(TBitmap&)> change;
  };
  // The steps run in order on one bitmap, so each acts on what the earlier ones made. Each must
  // fire OnChange at least once and set Modified, which the loop clears so that the next step is
  // judged alone.
  const Step steps[] = {
      {"size", [](TBitmap& b) { b.SetSize(3, 3); }},
      {"width", [](TBitmap& b) { b.SetWidth(4); }},
      {"format", [](TBitmap& b) { b.SetPixelFormat(pf8bit); }},
      {"palette", [](TBitmap& b) { b.SetPalette(CreateHalftonePalette(0)); }},
      {"canvas pixel", [](TBitmap& b) { b.Canvas().SetPixels(0, 0, kRed); }},
      {"canvas fill", [](TBitmap& b) { b.Canvas().FillRect(Rect(0, 0, 2, 2)); }},
      {"transparent colour", [](TBitmap& b) { b.SetTransparentColor(kBlue); }},
      {"transparent", [](TBitmap& b) { b.SetTransparent(true); }},
      {"handle type", [](TBitmap& b) { b.SetHandleType(bmDDB); }},
      {"assign", [](TBitmap& b) { TBitmap other; other.SetSize(1, 1); b.Assign(&other); }},
  };
  Watched watched;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const int before = watched.changes;
    step.change(watched.bitmap);
    EXPECT_GT(watched.changes, before);
    EXPECT_TRUE(watched.bitmap.Modified());
    watched.bitmap.SetModified(false);
  }
}

TEST(Bitmap, HandleTypesConvertBothWays) {
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  bitmap.Canvas().SetPixels(0, 0, RGB(1, 2, 3));
  // A device bitmap turned into a DIB becomes 32 bits, and turned back it reports pfDevice. The
  // pixel colour survives both conversions, and an unknown format value raises EInvalidGraphic.
  bitmap.SetHandleType(bmDIB);
  EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
  bitmap.SetHandleType(bmDDB);
  EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
  EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), Color(RGB(1, 2, 3)));
  EXPECT_THROW(bitmap.SetPixelFormat(static_cast<TPixelFormat>(42)), EInvalidGraphic);
}

}  // namespace
}  // namespace platform
