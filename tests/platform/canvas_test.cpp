// TCanvas and TBrush: the canvas without a device context, brushes, copying
// between canvases, and the colour table reached through a bitmap's canvas.
#include <gtest/gtest.h>

#include "gdi_test_helpers.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"

namespace platform {
namespace {

using namespace platform::testing;

// A canvas has no device context until one is set; asking for its handle raises EInvalidOperation
// with this message.
TEST(Canvas, ACanvasWithoutContextCannotDraw) {
  TCanvas canvas;
  EXPECT_FALSE(canvas.HandleAllocated());
  try {
    canvas.Handle();
    ADD_FAILURE();
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Le canevas ne permet pas de dessiner");
  }
  MemoryDc dc(ColorBitmap(2, 2, kBlue));
  // SetHandle borrows the DC of the MemoryDc, and the canvas reads through it.
  canvas.SetHandle(dc.dc());
  EXPECT_EQ(canvas.Pixels(1, 1), static_cast<TColor>(kBlue));
  canvas.SetHandle(0);  // the canvas never owned it
  EXPECT_EQ(dc.At(1, 1), kBlue);
}

TEST(Canvas, BrushesFillAndClearBrushesDoNot) {
  TBitmap bitmap;
  bitmap.SetSize(3, 3);
  TCanvas& canvas = bitmap.Canvas();
  int changing = 0, changed = 0;
  // The counters show that one FillRect fires OnChanging and OnChange exactly once each.
  canvas.OnChanging = [&](TObject*) { ++changing; };
  canvas.OnChange = [&](TObject*) { ++changed; };
  canvas.Brush().SetColor(clRed);
  // The rectangle excludes its right and bottom edges, so it covers pixels 0 to 1 on each side and
  // (2, 2) keeps the white of a new bitmap.
  canvas.FillRect(Rect(0, 0, 2, 2));
  EXPECT_EQ(canvas.Pixels(1, 1), static_cast<TColor>(kRed));
  EXPECT_EQ(canvas.Pixels(2, 2), static_cast<TColor>(kWhite));
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);

  canvas.Brush().SetStyle(bsClear);
  // A clear brush is the stock NULL_BRUSH, so the later FillRect leaves every pixel as it was.
  EXPECT_EQ(canvas.Brush().Handle(), GetStockObject(NULL_BRUSH));
  canvas.FillRect(Rect(0, 0, 3, 3));
  EXPECT_EQ(canvas.Pixels(2, 2), static_cast<TColor>(kWhite));

  TBrush copy;
  // Assign copies colour and style from another brush.
  copy.Assign(&canvas.Brush());
  EXPECT_EQ(copy.Color(), clRed);
  EXPECT_EQ(copy.Style(), bsClear);
}

TEST(Canvas, ABrushMakesANewObjectWhenItChanges) {
  TBrush brush;
  int changes = 0;
  brush.OnChange = [&](TObject*) { ++changes; };
  // The handle is made on first request and kept while the brush is unchanged.
  const HBRUSH first = brush.Handle();
  EXPECT_EQ(brush.Handle(), first);
  // Changing the colour fires OnChange once and frees the previous handle; the next Handle call
  // makes a new blue brush.
  brush.SetColor(clBlue);
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(GetObjectType(first), EInvalidGraphicOperation);  // the old one is freed
  MemoryDc dc(ColorBitmap(1, 1, kBlack));
  FillRect(dc.dc(), Rect(0, 0, 1, 1), brush.Handle());
  EXPECT_EQ(dc.At(0, 0), kBlue);
}

TEST(Canvas, CopyRectScalesThroughTheCopyMode) {
  TBitmap source;
  source.SetSize(2, 2);
  source.Canvas().SetPixels(0, 0, kRed);
  source.Canvas().SetPixels(1, 1, kBlue);
  TBitmap target;
  target.SetSize(4, 4);
  // Stretching 2×2 to 4×4 gives each source pixel a 2×2 block: source (0, 0) fills target (0..1,
  // 0..1), source (1, 1) fills (2..3, 2..3), and target (3, 0) comes from the untouched white
  // source (1, 0).
  target.Canvas().CopyRect(Rect(0, 0, 4, 4), source.Canvas(), Rect(0, 0, 2, 2));
  EXPECT_EQ(target.Canvas().Pixels(1, 1), static_cast<TColor>(kRed));
  EXPECT_EQ(target.Canvas().Pixels(3, 3), static_cast<TColor>(kBlue));
  EXPECT_EQ(target.Canvas().Pixels(3, 0), static_cast<TColor>(kWhite));

  // cmSrcAnd combines source and target with AND; at (1, 1) the target is red from the stretch and
  // the source is blue.
  target.Canvas().SetCopyMode(cmSrcAnd);
  target.Canvas().CopyRect(Rect(0, 0, 2, 2), source.Canvas(), Rect(0, 0, 2, 2));
  EXPECT_EQ(target.Canvas().Pixels(0, 0), static_cast<TColor>(kRed));  // red AND red
  EXPECT_EQ(target.Canvas().Pixels(1, 1), static_cast<TColor>(kRed & kBlue));
}

TEST(Canvas, TheColourTableOfABitmapIsReadThroughItsCanvas) {
  // How a GIF frame reads an 8-bit bitmap's colours: GetDIBColorTable on the
  // bitmap canvas's device context, unused entries included.
  TBitmap bitmap;
  LOGPALETTE log;
  log.palPalEntry.resize(256);
  // Entries 0 to 215 form a 6×6×6 cube in steps of 51: entry 5 is red 0, green 0, blue 5 × 51 =
  // 255, and entry 180 has red 180 / 36 × 51 = 255 with green and blue 0; resize left entries 216
  // to 255 zero.
  for (int i = 0; i < 216; ++i)
    log.palPalEntry[i] = {static_cast<std::uint8_t>(i / 36 * 51),
                          static_cast<std::uint8_t>(i / 6 % 6 * 51),
                          static_cast<std::uint8_t>(i % 6 * 51), 0};
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(2, 2);
  bitmap.SetPalette(CreatePalette(log));
  RGBQUAD table[256];
  ASSERT_EQ(GetDIBColorTable(bitmap.Canvas().Handle(), 0, 256, table), 256u);
  // RGBQUAD lists blue, green, red, reserved, so pure blue reads {255, 0, 0, 0}.
  EXPECT_EQ(table[5], (RGBQUAD{255, 0, 0, 0}));
  EXPECT_EQ(table[180], (RGBQUAD{0, 0, 255, 0}));
  EXPECT_EQ(table[255], (RGBQUAD{0, 0, 0, 0}));
}

TEST(Canvas, TheBitmapCanvasClipRectIsTheBitmap) {
  TBitmap bitmap;
  bitmap.SetSize(7, 3);
  EXPECT_EQ(bitmap.Canvas().ClipRect(), Rect(0, 0, 7, 3));
  // x = 7 is one past the last column, and an out-of-range read answers 0xFFFFFFFF.
  EXPECT_EQ(bitmap.Canvas().Pixels(7, 0), static_cast<TColor>(0xFFFFFFFF));
}

}  // namespace
}  // namespace platform
