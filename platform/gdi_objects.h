// The objects behind drawing handles, and the drawing layer's internal calls
// that the bitmap and canvas classes share. Not part of the public contract:
// only platform/*.cpp files include it.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdi.h"
#include "platform/heap.h"
#include "platform/pixel_formats.h"

namespace platform::gdi {

enum class Kind : std::uint8_t { Palette, Bitmap, Brush, Dc };

// What the colour queries and setters answer for an unknown context or a
// pixel outside the drawing area.
inline constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

struct GdiObject {
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const Kind kind;
  bool stock = false;                // never freed
  std::atomic<int> selections{0};    // device contexts that hold it selected
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(Kind::Brush) {}
  bool null = false;  // draws nothing
  COLORREF color = 0;
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(Kind::Bitmap) {}

  std::uint8_t* Row(int y) { return bits.get() + static_cast<std::ptrdiff_t>(y) * stride; }
  const std::uint8_t* Row(int y) const {
    return bits.get() + static_cast<std::ptrdiff_t>(y) * stride;
  }
  std::size_t ByteSize() const { return static_cast<std::size_t>(stride) * height; }

  BitmapFormat format;
  int width = 0;
  int height = 0;
  std::int32_t stride = 0;
  std::unique_ptr<std::uint8_t, FreeDeleter> bits;  // never null, even for 0×0
};

struct DcObject : GdiObject {
  DcObject() : GdiObject(Kind::Dc) {}
  bool screen = false;  // the display's context; everything else is a memory DC
  HBITMAP bitmap = 0;
  HBRUSH brush = 0;
  HPALETTE palette = 0;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backgroundColor = RGB(255, 255, 255);
  bool clipped = false;  // clip narrows the drawing area
  TRect clip;
};

// ---------------------------------------------------------------------------
// The table

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
// The object of a handle: null for 0 (with the last error set to
// ERROR_INVALID_PARAMETER); raises for a freed, unknown or other-kind handle.
GdiObject* FindAny(HGDIOBJ handle);
PaletteObject* FindPalette(HPALETTE handle);
BitmapObject* FindBitmap(HBITMAP handle);
BrushObject* FindBrush(HBRUSH handle);
DcObject* FindDc(HDC handle);
// Whether a handle names a live object (never raises).
bool Exists(HGDIOBJ handle);
// Takes an object out of the table and frees it.
void RemoveObject(HGDIOBJ handle);
// Frees a bitmap, palette or brush that an owner no longer needs; quiet for
// 0 and for handles already gone (destructors call it).
void DeleteOwned(HGDIOBJ handle);

// Frees a new object on every way out unless it is released to its owner.
class ObjectGuard {
 public:
  explicit ObjectGuard(HGDIOBJ handle) : handle_(handle) {}
  ~ObjectGuard() { DeleteOwned(handle_); }
  ObjectGuard(const ObjectGuard&) = delete;
  ObjectGuard& operator=(const ObjectGuard&) = delete;
  HGDIOBJ Get() const { return handle_; }
  HGDIOBJ Release() {
    const HGDIOBJ handle = handle_;
    handle_ = 0;
    return handle;
  }

 private:
  HGDIOBJ handle_;
};

// The stock 1×1 monochrome bitmap every new memory DC starts with.
HBITMAP StockMonoBitmap();

// ---------------------------------------------------------------------------
// Bitmaps

// A new bitmap of the format, zero-filled; 0 (last error ERROR_NOT_ENOUGH_MEMORY
// or ERROR_INVALID_PARAMETER) when the size is negative or too large.
HBITMAP NewBitmap(const BitmapFormat& format, int width, int height);
// NewBitmap that raises EOutOfMemory instead of answering 0.
HBITMAP NewBitmapOrRaise(const BitmapFormat& format, int width, int height);
// A new bitmap of the target format holding the picture of the source,
// converted: colours are kept where the target can hold them; indexed
// targets take the nearest entry of their table, except that an indexed
// source whose table and pixel values fit the target keeps both (the
// target's table is then replaced by the source's).
HBITMAP ConvertBitmap(const BitmapObject& source, const BitmapFormat& target);
// The same, for a source that is about to be freed: where the conversion
// can work in the source's own memory (32-bit to 24-bit), the new bitmap
// takes that memory and the source is left empty.
HBITMAP ConvertBitmapTaking(BitmapObject& source, const BitmapFormat& target);
// The colour of a pixel (no range check).
Rgb PixelColor(const BitmapObject& bitmap, int x, int y);

// ---------------------------------------------------------------------------
// Colour tables

PALETTEENTRY EntryOf(Rgb color);
std::vector<PALETTEENTRY> EntriesOf(const Rgb* colors, std::size_t count);
std::vector<RGBQUAD> QuadsOf(const Rgb* colors, std::size_t count);
std::vector<RGBQUAD> QuadsOf(const std::vector<PALETTEENTRY>& entries);
// The halftone palette's 256 entries: 10 static colours, the 6×6×6 cube,
// 20 greys, the other 10 static colours.
std::vector<PALETTEENTRY> HalftoneEntries();

// ---------------------------------------------------------------------------
// Device contexts

// The area a device context draws into: its bitmap's (the monitor's for the
// screen) narrowed by its clip rectangle; empty when nothing can be drawn.
TRect DrawingArea(const DcObject& dc);

// ---------------------------------------------------------------------------
// Drawing

// StretchBlt with one more rule: destination pixels whose source pixel has
// the colour `transparent` are left as they are.
bool StretchBltTransparent(HDC destination, int x, int y, int width, int height, HDC source,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                           std::uint32_t rop, Rgb transparent);

// The screen's device context as a blit source: a temporary 32-bit bitmap
// holding the part of the rectangle that lies on the primary monitor, and
// where that part starts. False (last error set) without a display.
bool ReadScreenArea(const TRect& area, BitmapObject& into, TPoint& origin);
// The primary monitor's size; an empty rectangle without a display.
TRect ScreenBounds();
int ScreenDeviceCaps(int index);

}  // namespace platform::gdi
