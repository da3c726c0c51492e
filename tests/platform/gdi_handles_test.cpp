// Handles: null, stale, double-freed and wrong-kind handles; stock objects;
// objects still selected; concurrent use of the table.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/exceptions.h"
#include "platform/gdi.h"
#include "platform/system_error.h"
#include "gdi_test_helpers.h"

namespace platform {
namespace {

// Each call given a null handle answers its failure value and sets ERROR_INVALID_PARAMETER, rather
// than raising.
TEST(GdiHandles, NullHandlesFailWithTheirFailureValueAndTheLastError) {
  struct Case {
    const char* call;
    std::function<bool()> fails;
  };
  const std::vector<Case> cases = {
      {"GetPaletteEntries", [] { return GetPaletteEntries(0, 0, 1, nullptr) == 0; }},
      {"GetNearestPaletteIndex", [] { return GetNearestPaletteIndex(0, 0) == 0xFFFFFFFF; }},
      {"CopyPalette", [] { return CopyPalette(0) == 0; }},
      {"DeleteObject", [] { return !DeleteObject(0); }},
      {"GetObjectType", [] { return GetObjectType(0) == 0; }},
      {"GetObject", [] { BITMAP b; return GetObject(0, sizeof b, &b) == 0; }},
      {"SelectObject", [] { return SelectObject(0, GetStockObject(WHITE_BRUSH)) == 0; }},
      {"DeleteDC", [] { return !DeleteDC(0); }},
      {"GetDeviceCaps", [] { return GetDeviceCaps(0, BITSPIXEL) == 0; }},
      {"GetPixel", [] { return GetPixel(0, 0, 0) == 0xFFFFFFFF; }},
      {"BitBlt", [] { return !BitBlt(0, 0, 0, 1, 1, 0, 0, 0, SRCCOPY); }},
      {"CreateCompatibleBitmap", [] { return CreateCompatibleBitmap(0, 1, 1) == 0; }},
      {"GetDIBColorTable", [] { RGBQUAD q; return GetDIBColorTable(0, 0, 1, &q) == 0; }},
      {"FillRect", [] { return FillRect(0, Rect(0, 0, 1, 1), GetStockObject(BLACK_BRUSH)) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Clearing the last error first proves that each call sets it.
    SetLastError(0);
    EXPECT_TRUE(c.fails());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

// Freed handles, and the arbitrary value 0x7FFFFFF0, raise EInvalidGraphicOperation instead of
// answering a failure value.
TEST(GdiHandles, FreedAndUnknownHandlesRaise) {
  const HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  ASSERT_NE(bitmap, 0u);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_THROW(DeleteObject(bitmap), EInvalidGraphicOperation);  // double free
  EXPECT_THROW(GetObjectType(bitmap), EInvalidGraphicOperation);
  BITMAP info;
  EXPECT_THROW(GetObject(bitmap, sizeof info, &info), EInvalidGraphicOperation);
  EXPECT_THROW(GetPaletteEntries(0x7FFFFFF0, 0, 1, nullptr), EInvalidGraphicOperation);

  const HDC dc = CreateCompatibleDC(0);
  // A live DC does not save a call with a freed bitmap: the select still raises.
  EXPECT_THROW(SelectObject(dc, bitmap), EInvalidGraphicOperation);
  EXPECT_TRUE(DeleteDC(dc));
  // A deleted DC raises as well, both in DeleteDC itself and in drawing calls.
  EXPECT_THROW(DeleteDC(dc), EInvalidGraphicOperation);
  EXPECT_THROW(BitBlt(dc, 0, 0, 1, 1, 0, 0, 0, BLACKNESS), EInvalidGraphicOperation);
  try {
    GetObjectType(bitmap);
  } catch (const EInvalidGraphicOperation& e) {
    // The raised message contains this French text.
    EXPECT_NE(e.Message().find("Handle graphique incorrect"), std::string::npos);
  }
}

// A live handle passed where another kind is expected raises, whichever argument it is in.
TEST(GdiHandles, HandlesOfTheWrongKindRaise) {
  const HPALETTE palette = CreateHalftonePalette(0);
  const HDC dc = CreateCompatibleDC(0);
  const HBITMAP bitmap = CreateBitmap(1, 1, 1, 1, nullptr);
  EXPECT_THROW(GetPaletteEntries(bitmap, 0, 1, nullptr), EInvalidGraphicOperation);
  EXPECT_THROW(SelectObject(dc, palette), EInvalidGraphicOperation);
  EXPECT_THROW(SelectPalette(dc, bitmap, false), EInvalidGraphicOperation);
  EXPECT_THROW(DeleteObject(dc), EInvalidGraphicOperation);
  EXPECT_THROW(DeleteDC(bitmap), EInvalidGraphicOperation);
  EXPECT_THROW(BitBlt(palette, 0, 0, 1, 1, dc, 0, 0, SRCCOPY), EInvalidGraphicOperation);
  EXPECT_THROW(FillRect(dc, Rect(0, 0, 1, 1), palette), EInvalidGraphicOperation);
  // None of the refused calls freed anything.
  EXPECT_EQ(GetObjectType(palette), OBJ_PAL);
  EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
  EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
  DeleteObject(palette);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(GdiHandles, StockObjectsSurviveDeleteObject) {
  for (int index : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, DEFAULT_PALETTE}) {
    SCOPED_TRACE(index);
    // Deleting a stock object answers true, even twice, yet leaves it alive: GetStockObject
    // answers the same handle and its type is still known.
    const HGDIOBJ stock = GetStockObject(index);
    ASSERT_NE(stock, 0u);
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_EQ(GetStockObject(index), stock);
    EXPECT_NE(GetObjectType(stock), 0u);
  }
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_PALETTE)), OBJ_PAL);
}

TEST(GdiHandles, SelectedBitmapsAndPalettesCannotBeDeleted) {
  const HDC dc = CreateCompatibleDC(0);
  const HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  const HPALETTE palette = CreateHalftonePalette(0);
  // While a bitmap and a palette are selected, DeleteObject answers false and leaves both alive;
  // once the originals are reselected, both can be deleted.
  const HGDIOBJ firstBitmap = SelectObject(dc, bitmap);
  const HPALETTE firstPalette = SelectPalette(dc, palette, false);
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(palette));
  EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
  EXPECT_EQ(SelectObject(dc, firstBitmap), bitmap);
  EXPECT_EQ(SelectPalette(dc, firstPalette, false), palette);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(palette));
  DeleteDC(dc);
}

TEST(GdiHandles, DeletingADcReleasesWhatItHeld) {
  const HDC dc = CreateCompatibleDC(0);
  const HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  // While selected, the bitmap cannot be deleted; DeleteDC releases it, so the next DeleteObject
  // succeeds.
  SelectObject(dc, bitmap);
  EXPECT_FALSE(DeleteObject(bitmap));
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(GdiHandles, GetObjectDescribesBitmaps) {
  const HBITMAP mono = CreateBitmap(17, 3, 1, 1, nullptr);
  const HBITMAP color = CreateBitmap(5, 2, 1, 24, nullptr);
  BITMAP info;
  // GetObject answers the number of bytes it filled, the size of BITMAP.
  ASSERT_EQ(GetObject(mono, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 17);
  EXPECT_EQ(info.bmHeight, 3);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmPlanes, 1);
  EXPECT_EQ(info.bmWidthBytes, 4);  // 17 bits, rows 4-byte aligned
  EXPECT_NE(info.bmBits, nullptr);
  ASSERT_EQ(GetObject(color, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 32);  // colour DDBs are the display's 32-bit format
  // A 5-pixel row in the 32-bit format is 5 × 4 = 20 bytes, already aligned.
  EXPECT_EQ(info.bmWidthBytes, 20);
  EXPECT_EQ(GetObject(color, 4, &info), 0);  // a buffer too small
  DeleteObject(mono);
  DeleteObject(color);
}

TEST(GdiHandles, BadBitmapParametersAnswerZero) {
  // A negative width, a plane count other than 1 and a depth of 7 are each refused with a zero
  // handle.
  EXPECT_EQ(CreateBitmap(-1, 4, 1, 32, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 32, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 7, nullptr), 0u);
  SetLastError(0);
  // 2^20 × 2^20 pixels at 4 bytes each is 4 TiB; the refusal sets ERROR_NOT_ENOUGH_MEMORY.
  EXPECT_EQ(CreateBitmap(1 << 20, 1 << 20, 1, 32, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

// Four threads each run 500 create, select, draw and delete cycles on their own objects, so they
// share only the handle table. A wrong read-back or a refused delete adds to an atomic failure
// counter.
TEST(GdiHandles, TheTableServesManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&failures] {
      for (int i = 0; i < 500; ++i) {
        const HBITMAP bitmap = CreateBitmap(3, 3, 1, 32, nullptr);
        const HDC dc = CreateCompatibleDC(0);
        SelectObject(dc, bitmap);
        SetPixel(dc, 1, 1, RGB(1, 2, 3));
        if (GetPixel(dc, 1, 1) != RGB(1, 2, 3)) ++failures;
        // The DC is deleted first, releasing the bitmap so that DeleteObject can answer true.
        DeleteDC(dc);
        if (!DeleteObject(bitmap)) ++failures;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace platform
