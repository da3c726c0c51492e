// Memory device contexts: creation, selected objects, colours, capabilities.
#include "platform/exceptions.h"
#include "platform/gdi_objects.h"
#include "platform/system_error.h"

namespace platform {

namespace gdi {

namespace {

void Unselect(HGDIOBJ handle) {
  // Exists never raises, so a handle of 0 or one already removed is skipped quietly.
  if (handle != 0 && Exists(handle)) --FindAny(handle)->selections;
}

// Puts `next` in a selection slot in place of what was there, keeping the
// objects' selection counts.
HGDIOBJ Swap(HGDIOBJ& slot, GdiObject& next, HGDIOBJ nextHandle) {
  const HGDIOBJ previous = slot;
  // Counting up before counting down means selecting the object already in the slot leaves its
  // count unchanged, never passing through zero.
  ++next.selections;
  Unselect(previous);
  slot = nextHandle;
  return previous;
}

// Sets one of a context's colours (the low 24 bits); answers the previous
// one, or kInvalidColor for an unknown context.
COLORREF SetDcColor(HDC dc, COLORREF DcObject::*field, COLORREF color) {
  DcObject* context = FindDc(dc);
  if (context == nullptr) return kInvalidColor;
  const COLORREF previous = context->*field;
  // Only the low 24 bits are kept: 0x01FF0000 is stored as 0x00FF0000. The previous value is
  // answered as stored.
  context->*field = color & 0xFFFFFF;
  return previous;
}

int MemoryDeviceCaps(const DcObject& dc, int index) {
  // A memory DC always holds a bitmap: it starts with the stock one, Swap only puts in objects
  // FindAny found, and DeleteObject refuses selected objects.
  const BitmapObject* bitmap = FindBitmap(dc.bitmap);
  const BitmapFormat& format = bitmap->format;
  const bool indexed = format.Indexed();
  switch (index) {
    case BITSPIXEL: return format.bitsPerPixel;
    case PLANES: return 1;
    case HORZRES: return bitmap->width;
    case VERTRES: return bitmap->height;
    case NUMCOLORS:
      // NUMCOLORS is -1 for direct-colour formats and 2 for a device-dependent indexed format.
      // Otherwise it is the table size, so an 8-bit bitmap with 16 entries answers 16 here while
      // SIZEPALETTE answers 256.
      return !indexed ? -1 : format.deviceDependent ? 2 : static_cast<int>(format.colors.size());
    case RASTERCAPS: return indexed ? RC_PALETTE : 0;
    case SIZEPALETTE: return indexed ? 1 << format.bitsPerPixel : 0;
    default: return 0;
  }
}

}  // namespace

TRect DrawingArea(const DcObject& dc) {
  TRect area;
  if (dc.screen) {
    // The screen's area starts at 0,0 with the monitor's size, whatever the monitor's own origin.
    const TRect monitor = ScreenBounds();
    area = Rect(0, 0, monitor.Width(), monitor.Height());
  } else {
    const BitmapObject* bitmap = FindBitmap(dc.bitmap);
    area = Rect(0, 0, bitmap->width, bitmap->height);
  }
  if (dc.clipped) IntersectRect(area, area, dc.clip);
  // An empty intersection becomes the default rectangle. For example, clip 20,20,30,30 on a 10×10
  // bitmap gives an empty result.
  return area.IsEmpty() ? TRect{} : area;
}

}  // namespace gdi

using namespace gdi;

HDC CreateCompatibleDC(HDC dc) {
  // Handle 0 is skipped because FindAny would set the last error for it; the lookup is made only
  // so that it raises for an unknown handle.
  if (dc != 0) FindDc(dc);  // an unknown context is an error; the screen's is fine
  auto context = std::make_unique<DcObject>();
  context->bitmap = StockMonoBitmap();
  context->brush = GetStockObject(WHITE_BRUSH);
  context->palette = GetStockObject(DEFAULT_PALETTE);
  for (HGDIOBJ selected : {context->bitmap, context->brush, context->palette})
    ++FindAny(selected)->selections;
  return AddObject(std::move(context));
}

bool DeleteDC(HDC dc) {
  const DcObject* context = FindDc(dc);
  if (context == nullptr) return false;
  // Selected objects are only unselected, not freed. A non-stock bitmap or brush stays in the
  // table until DeleteObject is called.
  for (HGDIOBJ selected : {context->bitmap, context->brush, context->palette}) Unselect(selected);
  RemoveObject(dc);
  return true;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DcObject* context = FindDc(dc);
  if (context == nullptr) return 0;
  GdiObject* selected = FindAny(object);
  if (selected == nullptr) return 0;
  // Palettes go through SelectPalette; selecting a palette or DC here raises.
  switch (selected->kind) {
    case Kind::Bitmap:
      if (context->screen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      return Swap(context->bitmap, *selected, object);
    case Kind::Brush: return Swap(context->brush, *selected, object);
    default: RaiseInvalidGdiHandle(object);
  }
}

// The third argument is ignored.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool) {
  DcObject* context = FindDc(dc);
  if (context == nullptr) return 0;
  PaletteObject* selected = FindPalette(palette);
  if (selected == nullptr) return 0;
  return Swap(context->palette, *selected, palette);
}

std::uint32_t RealizePalette(HDC dc) {
  const DcObject* context = FindDc(dc);
  // The answer is the entry count of the selected palette; the default palette gives the static
  // colours' count.
  if (context == nullptr || context->palette == 0) return 0;
  return static_cast<std::uint32_t>(FindPalette(context->palette)->entries.size());
}

HBITMAP GetCurrentBitmap(HDC dc) {
  const DcObject* context = FindDc(dc);
  return context == nullptr ? 0 : context->bitmap;
}

COLORREF SetTextColor(HDC dc, COLORREF color) { return SetDcColor(dc, &DcObject::textColor, color); }

COLORREF GetTextColor(HDC dc) {
  const DcObject* context = FindDc(dc);
  return context == nullptr ? kInvalidColor : context->textColor;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  return SetDcColor(dc, &DcObject::backgroundColor, color);
}

COLORREF GetBkColor(HDC dc) {
  const DcObject* context = FindDc(dc);
  return context == nullptr ? kInvalidColor : context->backgroundColor;
}

int GetDeviceCaps(HDC dc, int index) {
  const DcObject* context = FindDc(dc);
  if (context == nullptr) return 0;
  return context->screen ? ScreenDeviceCaps(index) : MemoryDeviceCaps(*context, index);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  brush->color = color & 0xFFFFFF;
  return AddObject(std::move(brush));
}

// Nothing is queued anywhere in this layer, so there is never anything to flush.
bool GdiFlush() { return true; }

}  // namespace platform
