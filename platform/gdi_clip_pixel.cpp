// Clipping and single pixels of device contexts.
#include <algorithm>

#include "platform/gdi_objects.h"
#include "platform/system_error.h"

namespace platform {

using namespace gdi;

namespace {

// NULLREGION when the drawing area is empty, otherwise SIMPLEREGION. The clip is only ever a
// single rectangle, so no other region kind arises.
int RegionKind(const DcObject& dc) { return DrawingArea(dc).IsEmpty() ? NULLREGION : SIMPLEREGION; }

// The rectangle is half-open: left and top are inside, right and bottom are outside. For example,
// with an area of 0,0,10,10, x = 9 is inside and x = 10 is not.
bool Contains(const TRect& r, int x, int y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

}  // namespace

int GetClipBox(HDC dc, TRect* rect) {
  const DcObject* context = FindDc(dc);
  // FindDc answers null only for handle 0, with the last error set; any other unknown handle
  // raises.
  if (context == nullptr) return 0;
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  *rect = DrawingArea(*context);
  return RegionKind(*context);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  DcObject* context = FindDc(dc);
  if (context == nullptr) return 0;
  // Corners are sorted, so swapped coordinates give the same rectangle: (10, 20, 0, 5) becomes (0,
  // 5, 10, 20).
  TRect r = Rect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                 std::max(top, bottom));
  // Repeated calls only narrow the clip: each new rectangle is cut by the previous clip. The
  // bitmap's bounds are applied later, by DrawingArea.
  if (context->clipped) IntersectRect(r, r, context->clip);
  context->clip = r;
  context->clipped = true;
  return RegionKind(*context);
}

int SelectClipRgn(HDC dc, std::uint32_t region) {
  DcObject* context = FindDc(dc);
  if (context == nullptr) return 0;
  // Only region 0 is accepted, and it removes the clip; any other region handle is refused.
  if (region != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  context->clipped = false;
  return RegionKind(*context);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  const DcObject* context = FindDc(dc);
  // Pixels cut away by the clip count as outside and answer kInvalidColor.
  if (context == nullptr || !Contains(DrawingArea(*context), x, y)) return kInvalidColor;
  if (context->screen) {
    BitmapObject pixel;
    TPoint origin;
    // A width of 0 means no part of the one-pixel area lay on the primary monitor.
    if (!ReadScreenArea(Rect(x, y, x + 1, y + 1), pixel, origin) || pixel.width == 0)
      return kInvalidColor;
    return ColorrefFromRgb(PixelColor(pixel, 0, 0));
  }
  // A memory DC's drawing area starts at 0,0, so context coordinates are bitmap coordinates.
  return ColorrefFromRgb(PixelColor(*FindBitmap(context->bitmap), x, y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  const DcObject* context = FindDc(dc);
  if (context == nullptr) return kInvalidColor;
  if (context->screen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kInvalidColor;
  }
  if (!Contains(DrawingArea(*context), x, y)) return kInvalidColor;
  BitmapObject& bitmap = *FindBitmap(context->bitmap);
  const PixelCodec codec(bitmap.format);
  std::uint32_t value = RgbFromColorref(color);
  // Indexed bitmaps store a table index, so the colour becomes the index of the nearest table
  // entry.
  if (codec.Indexed()) value = NearestIndex(codec.Table(), codec.TableSize(), value);
  codec.Write(bitmap.Row(y), x, 1, &value);
  // Answers the colour actually stored, read back from the bitmap. For indexed or lower-depth
  // formats this can differ from the colour asked for.
  return ColorrefFromRgb(PixelColor(bitmap, x, y));
}

}  // namespace platform
