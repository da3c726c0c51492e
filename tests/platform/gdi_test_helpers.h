// Small helpers shared by the drawing-layer tests: memory device contexts
// holding a bitmap, and colour shorthands.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/gdi.h"

namespace platform::testing {

inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);

// A memory device context with a bitmap selected; both freed at the end.
class MemoryDc {
 public:
  explicit MemoryDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(0)), bitmap_(bitmap) {
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryDc() {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  void Set(int x, int y, COLORREF c) const { SetPixel(dc_, x, y, c); }
  // Every pixel of a row, left to right.
  std::vector<COLORREF> Row(int y, int width) const {
    std::vector<COLORREF> row;
    for (int x = 0; x < width; ++x) row.push_back(At(x, y));
    return row;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_ = 0;
};

// A colour bitmap (32-bit device format) of the size, every pixel `fill`.
inline HBITMAP ColorBitmap(int width, int height, COLORREF fill) {
  const HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
  const HDC dc = CreateCompatibleDC(0);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  const HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, Rect(0, 0, width, height), brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// The row bytes of a TBitmap's row, as many as `count`.
inline std::vector<std::uint8_t> RowBytes(TBitmap& bitmap, int row, int count) {
  const auto* p = static_cast<const std::uint8_t*>(bitmap.ScanLine(row));
  return {p, p + count};
}

}  // namespace platform::testing
