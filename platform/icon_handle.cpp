// Icon objects behind HICON handles: creation from two bitmaps, their
// description, drawing and destruction.
#include "platform/bitmap_copy.h"
#include "platform/exceptions.h"
#include "platform/handle_table.h"
#include "platform/icon.h"
#include "platform/scope_guard.h"
#include "platform/system_error.h"

namespace platform {

namespace {

// Holds its own copies of the colour and mask bitmaps and deletes them when it is destroyed;
// copying is deleted so that no two objects delete the same bitmap.
struct IconObject {
  IconObject() = default;
  ~IconObject() {
    if (color != 0) DeleteObject(color);
    if (mask != 0) DeleteObject(mask);
  }
  IconObject(const IconObject&) = delete;
  IconObject& operator=(const IconObject&) = delete;

  // The hotspot and isIcon are only stored and handed back by GetIconInfo; drawing does not use
  // them.
  bool isIcon = true;
  std::uint32_t hotX = 0;
  std::uint32_t hotY = 0;
  HBITMAP color = 0;  // owned
  HBITMAP mask = 0;   // owned
  int width = 0;
  int height = 0;
};

// Kept for the whole process, like the drawing objects' table; icon handles
// lie apart from the drawing objects' handles.
HandleTable<IconObject>& Icons() {
  // Created once with new and never deleted, so the table stays usable for the whole run.
  static auto* table = new HandleTable<IconObject>(0x00C00000);
  return *table;
}

// The object of a handle; null for 0 (last error set); raises for a
// destroyed or unknown handle.
IconObject* FindIcon(HICON icon) {
  if (icon == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  IconObject* object = Icons().Find(icon);
  if (object == nullptr) RaiseInvalidGdiHandle(icon);
  return object;
}

// Answers false for a 0 handle or a failed GetObject, and then leaves width and height untouched.
bool SizeOf(HBITMAP bitmap, int& width, int& height) {
  BITMAP info;
  if (bitmap == 0 || GetObject(bitmap, sizeof info, &info) == 0) return false;
  width = info.bmWidth;
  height = info.bmHeight;
  return true;
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
  int width = 0;
  int height = 0;
  int maskWidth = 0;
  int maskHeight = 0;
  // The colour and mask bitmaps must both exist and be exactly the same size; otherwise the call
  // sets ERROR_INVALID_PARAMETER and returns 0.
  if (info == nullptr || !SizeOf(info->hbmColor, width, height) ||
      !SizeOf(info->hbmMask, maskWidth, maskHeight) || width != maskWidth ||
      height != maskHeight) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto object = std::make_unique<IconObject>();
  object->isIcon = info->fIcon;
  object->hotX = info->xHotspot;
  object->hotY = info->yHotspot;
  object->width = width;
  object->height = height;
  // The icon keeps copies of the bitmaps, so the caller still owns and may delete the bitmaps it
  // passed in.
  object->color = CopyBitmap(info->hbmColor);
  object->mask = CopyBitmap(info->hbmMask);
  // If either copy failed, the unique_ptr destroys the object, which deletes the copy that did
  // succeed.
  if (object->color == 0 || object->mask == 0) return 0;
  return Icons().Add(std::move(object));
}

bool DestroyIcon(HICON icon) {
  // A 0 handle answers false, and an unknown handle raises inside FindIcon before anything is
  // removed.
  if (FindIcon(icon) == nullptr) return false;
  Icons().Remove(icon);
  return true;
}

bool GetIconInfo(HICON icon, ICONINFO* info) {
  const IconObject* object = FindIcon(icon);
  if (object == nullptr) return false;
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The caller gets new copies and owns them; if the mask copy fails, the colour copy is deleted
  // so that no half result is left.
  const HBITMAP color = CopyBitmap(object->color);
  if (color == 0) return false;
  const HBITMAP mask = CopyBitmap(object->mask);
  if (mask == 0) {
    DeleteObject(color);
    return false;
  }
  info->fIcon = object->isIcon;
  info->xHotspot = object->hotX;
  info->yHotspot = object->hotY;
  info->hbmColor = color;
  info->hbmMask = mask;
  return true;
}

bool DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, std::uint32_t,
                HBRUSH, std::uint32_t flags) {
  const IconObject* object = FindIcon(icon);
  if (object == nullptr || dc == 0) return false;
  // A width or height of 0 means the icon's own size.
  if (width == 0) width = object->width;
  if (height == 0) height = object->height;
  // When both parts are drawn, the mask is ANDed and the colour XORed, so the target shows through
  // where the mask is 1 and the colour is black. When only one part is asked for, it is copied
  // straight.
  const bool both = (flags & DI_NORMAL) == DI_NORMAL;
  const HDC source = CreateCompatibleDC(0);
  // The guards run in reverse order: the colours are restored first, then the old object is
  // selected back, and only then is the DC deleted, after it no longer holds the icon's bitmap.
  const ScopeExit freeSource([source] { DeleteDC(source); });
  const HGDIOBJ previous = SelectObject(source, object->mask);
  const ScopeExit restore([source, previous] { SelectObject(source, previous); });
  // The mask's 0 bits become black and its 1 bits white on a colour target.
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF background = SetBkColor(dc, RGB(255, 255, 255));
  const ScopeExit colors([dc, text, background] {
    SetTextColor(dc, text);
    SetBkColor(dc, background);
  });
  bool drawn = true;
  if (flags & DI_MASK)
    drawn = StretchBlt(dc, x, y, width, height, source, 0, 0, object->width, object->height,
                       both ? SRCAND : SRCCOPY);
  if (flags & DI_IMAGE) {
    SelectObject(source, object->color);
    drawn = StretchBlt(dc, x, y, width, height, source, 0, 0, object->width, object->height,
                       both ? SRCINVERT : SRCCOPY) && drawn;
  }
  return drawn;
}

}  // namespace platform
