// BMP file images: reading one into a new bitmap object and writing a bitmap
// object as one. Internal to the drawing layer (TBitmap uses it).
#pragma once

#include "platform/gdi_objects.h"
#include "platform/stream.h"

namespace platform::gdi {

// Reads the BMP file image at the stream's position: file header, info
// header of 12, 40, 52, 56, 108 or 124 bytes, 1/4/8/16/24/32 bits per pixel,
// BI_RGB or BI_BITFIELDS, bottom-up or top-down, a colour table of up to 256
// entries (biClrUsed entries, 2^bits when 0, fewer when the pixel data
// starts earlier). Answers a new device-independent bitmap (0×0 for an image
// without pixels), owned by the caller. A damaged or unsupported image
// raises EInvalidGraphic; pixel data the stream does not hold raises
// EReadError. Nothing is allocated before the sizes are checked against the
// stream. The stream is left after the image: at bfSize when that is
// plausible, else after the pixel data.
HBITMAP ReadBmp(TStream& stream);

// Writes the bitmap as a BMP file image: a 40-byte info header, rows
// bottom-up, BI_RGB (BI_BITFIELDS with its masks for 16 bits other than
// 5-5-5 and 32 bits other than 8-8-8), biClrUsed the colour table's length.
// A device-dependent bitmap is written as 32 bits, a monochrome one as 1 bit
// with black and white.
void WriteBmp(TStream& stream, const BitmapObject& bitmap);

}  // namespace platform::gdi
