// Drawing objects reached through handles: palettes, bitmaps, brushes and
// device contexts, and the block transfers between device contexts.
//
// The calls keep the usual drawing-library contract: a null handle (0) makes
// a call fail with its failure value (0 or false) and the last error set. A
// handle that was freed, never existed, or names an object of the wrong kind
// raises EInvalidGraphicOperation: a programming error is reported, never a
// crash. Stock objects can be passed to DeleteObject, which then does nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform {

using HGDIOBJ = std::uint32_t;
using HPALETTE = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HDC = HGDIOBJ;
using HWND = std::uint32_t;

// ---------------------------------------------------------------------------
// Palettes

// A logical palette: version 0x300 and its entries (any count from 0 to 1024).
struct LOGPALETTE {
  std::uint16_t palVersion = 0x300;
  std::vector<PALETTEENTRY> palPalEntry;
};

// A new palette of the entries; 0 when the version is not 0x300 or there are
// more than 1024 entries.
HPALETTE CreatePalette(const LOGPALETTE& logPalette);
// Copies up to count entries from index start into entries; answers how many
// were copied. With entries null it answers the palette's entry count.
std::uint32_t GetPaletteEntries(HPALETTE palette, std::uint32_t start, std::uint32_t count,
                                PALETTEENTRY* entries);
std::uint32_t SetPaletteEntries(HPALETTE palette, std::uint32_t start, std::uint32_t count,
                                const PALETTEENTRY* entries);
// The index of the entry nearest to the colour (sum of squared differences,
// lowest index on ties); 0xFFFFFFFF for a null palette.
std::uint32_t GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
// A new palette with the same entries; 0 for a null palette.
HPALETTE CopyPalette(HPALETTE palette);
// The halftone palette: 256 entries, black at 0 and white at 255 (the 20
// static colours at 0-9 and 246-255, a 6×6×6 colour cube and grey levels
// between them). The device context is not looked at; 0 still gives it.
HPALETTE CreateHalftonePalette(HDC dc);

// ---------------------------------------------------------------------------
// Stock objects

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
// The 20 static colours of the display (entries 0-9 and 10-19 of the usual
// system palette: black, dark red, ..., sky blue; cream, ..., white).
inline constexpr int DEFAULT_PALETTE = 15;

HGDIOBJ GetStockObject(int index);
// The 16-colour system palette (black, dark red, dark green, dark yellow, dark
// blue, dark magenta, dark cyan, light grey, grey, red, green, yellow, blue,
// magenta, cyan, white); a stock object.
HPALETTE SystemPalette16();

// ---------------------------------------------------------------------------
// Any object

inline constexpr std::uint32_t OBJ_BRUSH = 2;
inline constexpr std::uint32_t OBJ_DC = 3;
inline constexpr std::uint32_t OBJ_PAL = 5;
inline constexpr std::uint32_t OBJ_BITMAP = 7;
inline constexpr std::uint32_t OBJ_MEMDC = 10;

// The kind of object (OBJ_...), 0 for a null handle.
std::uint32_t GetObjectType(HGDIOBJ object);
// Frees a palette, bitmap or brush. An object that is still selected into a
// device context is refused (false).
bool DeleteObject(HGDIOBJ object);

struct BITMAP {
  std::int32_t bmType = 0;
  std::int32_t bmWidth = 0;
  std::int32_t bmHeight = 0;
  std::int32_t bmWidthBytes = 0;  // bytes per row of the bitmap's own memory
  std::uint16_t bmPlanes = 0;
  std::uint16_t bmBitsPixel = 0;
  void* bmBits = nullptr;  // the bitmap's memory (rows from the top)
};

// Describes an object: for a palette, size 2 gives its entry count as a
// 16-bit value; for a bitmap, a BITMAP. Answers the bytes written, 0 on
// failure.
int GetObject(HGDIOBJ object, int size, void* buffer);

// ---------------------------------------------------------------------------
// Bitmaps

// A device-dependent bitmap of the given format. bitsPerPixel 1 gives a
// monochrome bitmap (drawn through the text and background colours of the
// device contexts involved); 4, 8, 16, 24 and 32 give a colour bitmap of the
// display's format (32 bits per pixel). The initial bits, when given, are
// rows from the top, each padded to a multiple of 16 bits, in the given
// format: indices into the 16 standard colours (4 bits) or the halftone
// palette (8 bits), 5-5-5 (16 bits), blue-green-red (24 bits) or
// blue-green-red-unused (32 bits). Without them the bitmap is black. Answers
// 0 for other depths, planes other than 1, a negative size, or a bitmap of
// more than 1 GiB (last error ERROR_NOT_ENOUGH_MEMORY).
HBITMAP CreateBitmap(int width, int height, std::uint32_t planes, std::uint32_t bitsPerPixel,
                     const void* bits);
// A bitmap of the format of the bitmap selected into the device context (a
// device context of the screen: a 32-bit device-dependent bitmap).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// The colour table of the DIB selected into the device context: copies up to
// count entries from index start; answers the number copied (0 when the
// bitmap has no colour table).
std::uint32_t GetDIBColorTable(HDC dc, std::uint32_t start, std::uint32_t count,
                               RGBQUAD* colors);
std::uint32_t SetDIBColorTable(HDC dc, std::uint32_t start, std::uint32_t count,
                               const RGBQUAD* colors);

// ---------------------------------------------------------------------------
// Brushes

HBRUSH CreateSolidBrush(COLORREF color);

// ---------------------------------------------------------------------------
// Device contexts

// A memory device context; a new one holds a 1×1 monochrome bitmap.
HDC CreateCompatibleDC(HDC dc);
bool DeleteDC(HDC dc);
// Selects a bitmap or brush; answers the one it replaces (0 on failure; a
// bitmap cannot be selected into the screen's device context).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool forceBackground);
// Realising maps the selected palette; answers the number of entries mapped.
std::uint32_t RealizePalette(HDC dc);
// The bitmap selected into a device context (0 for the screen).
HBITMAP GetCurrentBitmap(HDC dc);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int RC_PALETTE = 0x0100;

// Device capabilities: for the screen, the display's bits per pixel (8 on a
// palette display) and size; for a memory device context, those of its
// bitmap (NUMCOLORS: its colour table's length, -1 for direct colour;
// SIZEPALETTE: 2^bits for indexed bitmaps; RASTERCAPS: RC_PALETTE for
// indexed bitmaps and palette displays). 0 for a null device context.
int GetDeviceCaps(HDC dc, int index);

inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;

// The clip rectangle: the selected bitmap's area (the screen's) narrowed by
// IntersectClipRect. Answers SIMPLEREGION, NULLREGION, or 0 on failure.
int GetClipBox(HDC dc, TRect* rect);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// Only a null region is supported: it removes the clipping.
int SelectClipRgn(HDC dc, std::uint32_t region);

COLORREF GetPixel(HDC dc, int x, int y);  // 0xFFFFFFFF outside the bitmap
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// ---------------------------------------------------------------------------
// Raster operations and block transfers

inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t SRCPAINT = 0x00EE0086;
inline constexpr std::uint32_t SRCAND = 0x008800C6;
inline constexpr std::uint32_t SRCINVERT = 0x00660046;
inline constexpr std::uint32_t SRCERASE = 0x00440328;
inline constexpr std::uint32_t NOTSRCCOPY = 0x00330008;
inline constexpr std::uint32_t NOTSRCERASE = 0x001100A6;
inline constexpr std::uint32_t MERGECOPY = 0x00C000CA;
inline constexpr std::uint32_t MERGEPAINT = 0x00BB0226;
inline constexpr std::uint32_t PATCOPY = 0x00F00021;
inline constexpr std::uint32_t PATPAINT = 0x00FB0A09;
inline constexpr std::uint32_t PATINVERT = 0x005A0049;
inline constexpr std::uint32_t DSTINVERT = 0x00550009;
inline constexpr std::uint32_t BLACKNESS = 0x00000042;
inline constexpr std::uint32_t WHITENESS = 0x00FF0062;

// Fills with the brush (PATCOPY). Rectangles given right-to-left or
// bottom-to-top are taken as the same area.
int FillRect(HDC dc, const TRect& rect, HBRUSH brush);
bool PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop);
// Copies a rectangle between device contexts through any ternary raster
// operation (bits 16-23 of rop give its truth table: the result bit for
// pattern P, source S and destination D is bit P << 2 | S << 1 | D). The
// operation works bitwise on the destination's pixel values: colours
// (0x00RRGGBB) in direct-colour bitmaps, indices in indexed ones. Source
// pixels and the pattern (the destination's brush) are first turned into
// such values:
//   - colour into a monochrome bitmap: 1 where the colour is the source
//     device context's background colour (for the brush: the destination's),
//     else 0;
//   - monochrome into colour: 0 becomes the destination's text colour, 1
//     its background colour;
//   - indexed sources give the colours of their table; colours become the
//     nearest entry of an indexed destination's table.
// Only the pixels inside both bitmaps and the destination's clip rectangle
// are drawn; a null brush draws nothing with operations that use it. The
// source may be the screen's device context (the primary monitor's area;
// the screen cannot be a destination). Answers false when a device context
// is null or unusable (the last error tells why).
bool BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, std::uint32_t rop);
// The same, scaling the source rectangle to the destination rectangle by
// nearest-neighbour sampling (each destination pixel takes the source pixel
// under its centre). A negative extent takes the rectangle from x + width to
// x (exclusive) and mirrors it: StretchBlt(d, w, 0, -w, h, s, 0, 0, w, h, ...)
// draws a mirror image into 0..w-1.
bool StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop);
// Drawing is immediate; answers true.
bool GdiFlush();

// ---------------------------------------------------------------------------
// The screen

// The desktop window (the root window of the X display named by $DISPLAY).
HWND GetDesktopWindow();
// A device context for the window (0 or the desktop: the primary monitor's
// area of the screen; other windows are refused with ERROR_INVALID_PARAMETER).
// Answers 0, with the last error ERROR_DISPLAY_UNAVAILABLE, when no display
// can be opened; SysErrorMessage then names the display. ReleaseDC frees it.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
// The primary monitor's width and height in pixels (the whole screen's when
// the display has no monitor information); 0 without a display.
int GetSystemMetrics(int index);

}  // namespace platform
