// The handle table of drawing objects, the stock objects, and the calls that
// work on any object (GetStockObject, GetObjectType, DeleteObject, GetObject).
#include <cstring>

#include "platform/exceptions.h"
#include "platform/gdi_objects.h"
#include "platform/handle_table.h"
#include "platform/system_error.h"

namespace platform {

namespace gdi {

namespace {

// Never destroyed, so that objects freed by other static destructors at exit
// still find their table.
HandleTable<GdiObject>& Table() {
  // A function-local static, built once on the first call; the language makes that initialisation
  // thread-safe.
  static auto* table = new HandleTable<GdiObject>(0x01000000);
  return *table;
}

struct StockObjects {
  HBRUSH whiteBrush, lightGrayBrush, grayBrush, darkGrayBrush, blackBrush, nullBrush;
  HPALETTE defaultPalette;
  HPALETTE systemPalette16;
  HBITMAP monoBitmap;
};

// With stock set, DeleteObject answers true without freeing and DeleteOwned skips the object.
HGDIOBJ AddStock(std::unique_ptr<GdiObject> object) {
  object->stock = true;
  return AddObject(std::move(object));
}

HBRUSH StockBrush(bool null, COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  brush->null = null;
  brush->color = color;
  return AddStock(std::move(brush));
}

const StockObjects& Stock() {
  // Runs once, on the first call of any stock accessor. Every stock object goes into the table
  // here, in this order.
  static const StockObjects stock = [] {
    StockObjects s{};
    s.whiteBrush = StockBrush(false, RGB(255, 255, 255));
    s.lightGrayBrush = StockBrush(false, RGB(192, 192, 192));
    s.grayBrush = StockBrush(false, RGB(128, 128, 128));
    s.darkGrayBrush = StockBrush(false, RGB(64, 64, 64));
    s.blackBrush = StockBrush(false, RGB(0, 0, 0));
    s.nullBrush = StockBrush(true, 0);
    auto palette = std::make_unique<PaletteObject>();
    palette->entries = EntriesOf(StaticColors().data(), StaticColors().size());
    s.defaultPalette = AddStock(std::move(palette));
    auto sixteen = std::make_unique<PaletteObject>();
    sixteen->entries = EntriesOf(VgaColors().data(), VgaColors().size());
    s.systemPalette16 = AddStock(std::move(sixteen));
    s.monoBitmap = NewBitmap(BitmapFormat::MonochromeDevice(), 1, 1);
    // NewBitmap adds the bitmap to the table itself, so the stock flag is set afterwards rather
    // than through AddStock.
    FindBitmap(s.monoBitmap)->stock = true;
    return s;
  }();
  return stock;
}

template <class T>
T* FindKind(HGDIOBJ handle, Kind kind) {
  GdiObject* object = FindAny(handle);
  if (object == nullptr) return nullptr;
  // A wrong kind raises rather than answering null, so a null result from these lookups means
  // handle 0 only.
  if (object->kind != kind) RaiseInvalidGdiHandle(handle);
  return static_cast<T*>(object);
}

}  // namespace

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) { return Table().Add(std::move(object)); }

GdiObject* FindAny(HGDIOBJ handle) {
  if (handle == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  GdiObject* object = Table().Find(handle);
  // A freed or never-issued handle raises; only handle 0 gives a quiet null.
  if (object == nullptr) RaiseInvalidGdiHandle(handle);
  return object;
}

PaletteObject* FindPalette(HPALETTE h) { return FindKind<PaletteObject>(h, Kind::Palette); }
BitmapObject* FindBitmap(HBITMAP h) { return FindKind<BitmapObject>(h, Kind::Bitmap); }
BrushObject* FindBrush(HBRUSH h) { return FindKind<BrushObject>(h, Kind::Brush); }
DcObject* FindDc(HDC h) { return FindKind<DcObject>(h, Kind::Dc); }

bool Exists(HGDIOBJ handle) { return handle != 0 && Table().Find(handle) != nullptr; }

void RemoveObject(HGDIOBJ handle) { Table().Remove(handle); }

void DeleteOwned(HGDIOBJ handle) {
  const GdiObject* object = handle ? Table().Find(handle) : nullptr;
  // Handle 0, handles already gone, stock objects and DCs are all left alone quietly.
  if (object == nullptr || object->stock || object->kind == Kind::Dc) return;
  // An object still selected into some DC stays in the table.
  if (object->selections.load() == 0) RemoveObject(handle);
}

HBITMAP StockMonoBitmap() { return Stock().monoBitmap; }

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
  const StockObjects& s = Stock();
  switch (index) {
    case WHITE_BRUSH: return s.whiteBrush;
    // Indices 1 to 3 are written as plain numbers and give the three grey brushes.
    case 1: return s.lightGrayBrush;
    case 2: return s.grayBrush;
    case 3: return s.darkGrayBrush;
    case BLACK_BRUSH: return s.blackBrush;
    case NULL_BRUSH: return s.nullBrush;
    case DEFAULT_PALETTE: return s.defaultPalette;
    // The 16-colour system palette has no index here; it is reached through SystemPalette16.
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

HPALETTE SystemPalette16() { return Stock().systemPalette16; }

std::uint32_t GetObjectType(HGDIOBJ handle) {
  const GdiObject* object = FindAny(handle);
  if (object == nullptr) return 0;
  switch (object->kind) {
    case Kind::Palette: return OBJ_PAL;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Dc: return static_cast<const DcObject*>(object)->screen ? OBJ_DC : OBJ_MEMDC;
  }
  // Reached only for a kind value outside the enumerators listed.
  return 0;
}

bool DeleteObject(HGDIOBJ handle) {
  GdiObject* object = FindAny(handle);
  if (object == nullptr) return false;
  // A DC is freed only by DeleteDC; passing one here raises.
  if (object->kind == Kind::Dc) RaiseInvalidGdiHandle(handle);
  // Stock objects report success but stay alive.
  if (object->stock) return true;
  // An object still selected into a DC is refused, with the last error set.
  if (object->selections.load() > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  RemoveObject(handle);
  return true;
}

int GetObject(HGDIOBJ handle, int size, void* buffer) {
  const GdiObject* object = FindAny(handle);
  if (object == nullptr) return 0;
  if (object->kind == Kind::Palette) {
    // With no buffer, the call answers the size needed. The palette's entry count is written as a
    // 16-bit value, truncated above 65535.
    if (buffer == nullptr) return 2;
    if (size < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const auto count =
        static_cast<std::uint16_t>(static_cast<const PaletteObject*>(object)->entries.size());
    std::memcpy(buffer, &count, 2);
    return 2;
  }
  if (object->kind == Kind::Bitmap) {
    // bmBits points into the bitmap's own memory and stays valid only while the bitmap lives.
    // Planes is always 1.
    if (buffer == nullptr) return static_cast<int>(sizeof(BITMAP));
    if (size < static_cast<int>(sizeof(BITMAP))) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const auto* bitmap = static_cast<const BitmapObject*>(object);
    BITMAP info;
    info.bmWidth = bitmap->width;
    info.bmHeight = bitmap->height;
    info.bmWidthBytes = bitmap->stride;
    info.bmPlanes = 1;
    info.bmBitsPixel = static_cast<std::uint16_t>(bitmap->format.bitsPerPixel);
    info.bmBits = bitmap->bits.get();
    std::memcpy(buffer, &info, sizeof info);
    return static_cast<int>(sizeof info);
  }
  // Brushes and DCs have no object description and are refused.
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

}  // namespace platform
