// The framework's bitmap: a picture in one of the pixel formats, with rows
// reachable as memory, a palette, a canvas, transparency, and BMP files.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi.h"
#include "platform/graphic.h"

namespace platform {

class TCanvas;

// pfDevice is the display's own format: a device-dependent bitmap of 32 bits
// per pixel (blue, green, red, unused). The others are device-independent
// bitmaps (DIBs): 1, 4 and 8 bits with a colour table, 15 bits (5-5-5) and
// 16 bits (5-6-5), 24 bits (blue, green, red), 32 bits (blue, green, red,
// unused). pfCustom is any other layout a BMP file can carry (16 or 32 bits
// with other colour masks); converting a picture to pfCustom gives 16 bits
// with 4-4-4 masks.
enum TPixelFormat : std::uint8_t {
  pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom
};

enum THandleType { bmDIB, bmDDB };
enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // From another TBitmap: a copy of its picture, format, palette and
  // transparency settings; from nothing: an empty bitmap; from anything else:
  // the source's AssignTo.
  void Assign(TPersistent* source) override;
  // Stretches the picture into the rectangle through the canvas's CopyMode.
  // A transparent bitmap leaves the canvas as it is wherever the picture
  // has TransparentColor (where its mask is set).
  void Draw(TCanvas& canvas, const TRect& rect) override;

  bool GetEmpty() const override;
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  // Resizing keeps the overlapping top-left part of the picture and the
  // pixel format; new pixels are white (the nearest entry to white in an
  // indexed table). Negative values count as 0; a bitmap with no area has
  // no handle but keeps its format and its other side.
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  void SetSize(int width, int height);

  // For 1-, 4- and 8-bit bitmaps, a palette of the colour table; for others,
  // the palette last given (0 when none). The bitmap owns it.
  HPALETTE GetPalette() override;
  // The bitmap takes ownership of the palette; an indexed bitmap takes its
  // entries as its colour table.
  void SetPalette(HPALETTE palette) override;

  TPixelFormat PixelFormat() const;
  // Converts the picture in place: colours are kept where the new format can
  // hold them; to an indexed format they map to the nearest entry of the
  // target's colour table (1 bit: black and white; 4 bits: the 16 standard
  // colours; 8 bits: the bitmap's palette, else the halftone palette). An
  // indexed picture whose table and pixel values fit a wider indexed format
  // keeps its colour table and indices (a monochrome mask converted to
  // pf8bit keeps the values 0 and 1). The picture moves into a new bitmap
  // object: Handle changes and the old object is freed.
  void SetPixelFormat(TPixelFormat format);
  THandleType HandleType() const;
  // bmDDB converts to pfDevice; bmDIB converts a device bitmap to pf32bit (a
  // monochrome one to pf1bit).
  void SetHandleType(THandleType type);
  bool Monochrome() const;

  // The address of a row's pixels (row 0 at the top). A row outside the
  // picture raises EInvalidGraphicOperation "Indice ligne hors limites".
  void* ScanLine(int row);

  // The bitmap object (0 for an empty bitmap). SetHandle adopts a bitmap
  // object (the TBitmap then owns it); ReleaseHandle hands it over to the
  // caller and leaves the TBitmap empty.
  HBITMAP Handle();
  void SetHandle(HBITMAP bitmap);
  HBITMAP ReleaseHandle();

  // A monochrome bitmap, owned by this bitmap, with set bits where the
  // picture has TransparentColor; 0 for an empty bitmap. Each call makes it
  // anew from the current picture (freeing the previous one).
  HBITMAP MaskHandle();
  // tmAuto: the colour of the bottom-left pixel (clDefault while empty);
  // tmFixed: the colour given. Setting a colour other than clDefault makes
  // the mode tmFixed; setting tmAuto forgets the colour.
  TColor TransparentColor();
  void SetTransparentColor(TColor color);
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode);

  // A canvas over a memory device context holding this bitmap.
  TCanvas& Canvas();

  // Reads a BMP file image (file header, info header of 12, 40, 52, 56, 108
  // or 124 bytes, 1/4/8/16/24/32 bits, uncompressed or with bit fields,
  // bottom-up or top-down, a colour table of up to 256 entries: biClrUsed of
  // them, 2^bits when 0). A damaged or unsupported image raises
  // EInvalidGraphic "L'image bitmap n'est pas valide", pixel data missing
  // from the stream EReadError; either leaves the bitmap as it was. The
  // stream is left after the image.
  void LoadFromStream(TStream& stream) override;
  // Writes the picture as a BMP file image, bottom-up, in its own format
  // (pfDevice as 32 bits; BI_BITFIELDS for pf16bit and pfCustom; biClrUsed
  // the colour table's length). An empty bitmap writes an image without
  // pixels that loads back as the same empty bitmap.
  void SaveToStream(TStream& stream) override;

 private:
  class Impl;
  void NotifyChanged();

  int width_ = 0;
  int height_ = 0;
  TTransparentMode transparentMode_ = tmAuto;
  TColor transparentColor_ = clDefault;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
