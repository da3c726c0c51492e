#include "platform/bitmap_copy.h"

#include "platform/scope_guard.h"

namespace platform {

HBITMAP CopyBitmap(HBITMAP source) {
  BITMAP info;
  if (source == 0 || GetObject(source, sizeof info, &info) == 0) return 0;
  const HDC from = CreateCompatibleDC(0);
  const ScopeExit freeFrom([from] { DeleteDC(from); });
  const HDC to = CreateCompatibleDC(0);
  const ScopeExit freeTo([to] { DeleteDC(to); });
  const HGDIOBJ fromPrevious = SelectObject(from, source);
  const ScopeExit restoreFrom([from, fromPrevious] { SelectObject(from, fromPrevious); });
  // A bitmap compatible with a context takes the format of the bitmap it
  // holds, colour table included; a copy between equal formats keeps the
  // pixel values.
  const HBITMAP copy = CreateCompatibleBitmap(from, info.bmWidth, info.bmHeight);
  if (copy == 0) return 0;
  const ScopeFail dropCopy([copy] { DeleteObject(copy); });
  const HGDIOBJ toPrevious = SelectObject(to, copy);
  const ScopeExit restoreTo([to, toPrevious] { SelectObject(to, toPrevious); });
  BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
  return copy;
}

}  // namespace platform
