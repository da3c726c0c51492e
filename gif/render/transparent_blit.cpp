/*
 * Draws a picture through a monochrome mask, keeping the destination wherever the mask bit is set.
 * TransparentBlit copies the source into a memory context that uses the source's palette, with
 * masked pixels turned black. It then ANDs the mask onto the destination and ORs the copy over it,
 * both stretched to the destination rectangle.
 */
#include "gif/render/transparent_blit.h"

#include "platform/scope_guard.h"

namespace gif {

using namespace platform;

namespace {

// The source's palette: selecting another one into it answers the one it
// had, which goes straight back.
HPALETTE PaletteOf(HDC source) {
  const HPALETTE palette = SelectPalette(source, SystemPalette16(), false);
  SelectPalette(source, palette, false);
  // A source with no palette gets the 16-colour system palette.
  return palette != 0 ? palette : SystemPalette16();
}

// A memory copy of the source, black where the mask is set.
void MaskedSourceCopy(HDC colorDC, HDC source, int sourceX, int sourceY, int width, int height,
                      HDC mask, int maskX, int maskY) {
  const HDC inverseDC = CreateCompatibleDC(0);
  const HBITMAP inverse = CreateBitmap(width, height, 1, 1, nullptr);
  const HGDIOBJ oldInverse = SelectObject(inverseDC, inverse);
  const ScopeExit releaseInverse([&] {
    SelectObject(inverseDC, oldInverse);
    DeleteObject(inverse);
    DeleteDC(inverseDC);
  });
  BitBlt(inverseDC, 0, 0, width, height, mask, maskX, maskY, NOTSRCCOPY);
  BitBlt(colorDC, 0, 0, width, height, inverseDC, 0, 0, SRCCOPY);
  // Copying the inverse gives white where the source shows and black under the mask, so ANDing the
  // source keeps it only where it shows.
  BitBlt(colorDC, 0, 0, width, height, source, sourceX, sourceY, SRCAND);
}

}  // namespace

bool TransparentBlit(HDC destination, int x, int y, int width, int height, HDC source,
                     int sourceX, int sourceY, int sourceWidth, int sourceHeight, HDC mask,
                     int maskX, int maskY) {
  const HDC colorDC = CreateCompatibleDC(destination);
  // Sized to the source, since stretching to the destination happens only in the final blits.
  const HBITMAP color = CreateCompatibleBitmap(destination, sourceWidth, sourceHeight);
  const HGDIOBJ oldColor = SelectObject(colorDC, color);
  const HPALETTE oldPalette = SelectPalette(colorDC, PaletteOf(source), true);
  RealizePalette(colorDC);
  const ScopeExit releaseColor([&] {
    SelectPalette(colorDC, oldPalette, true);
    SelectObject(colorDC, oldColor);
    DeleteObject(color);
    DeleteDC(colorDC);
  });
  MaskedSourceCopy(colorDC, source, sourceX, sourceY, sourceWidth, sourceHeight, mask, maskX,
                   maskY);

  // Black where the source shows, then the source added there.
  const COLORREF oldText = SetTextColor(destination, RGB(0, 0, 0));
  // A monochrome mask blitted to colour turns clear bits into the text colour and set bits into
  // the background, so the AND clears only where the source shows.
  const COLORREF oldBack = SetBkColor(destination, RGB(255, 255, 255));
  const ScopeExit restoreColors([&] {
    SetTextColor(destination, oldText);
    SetBkColor(destination, oldBack);
  });
  StretchBlt(destination, x, y, width, height, mask, maskX, maskY, sourceWidth, sourceHeight,
             SRCAND);
  StretchBlt(destination, x, y, width, height, colorDC, 0, 0, sourceWidth, sourceHeight,
             SRCPAINT);
  return true;
}

}  // namespace gif
