// Turning a platform bitmap into a frame: reduction to at most 256 colours
// when the bitmap is not indexed, then the import of its colours and rows.
#include <cstring>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_image.h"
#include "gif/model/gif_messages.h"
#include "gif/model/gif_unit.h"
#include "gif/model/progress.h"
#include "gif/model/recent_colors.h"
#include "gif/model/sub_image.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "reduce/dib.h"
#include "reduce/reduce_bitmap.h"

namespace gif {

namespace {

constexpr int kMaxSide = 65535;  // the descriptor's 16-bit sizes

bool IsIndexed(platform::TPixelFormat format) {
  return format == platform::pf1bit || format == platform::pf4bit || format == platform::pf8bit;
}

}  // namespace

void TGIFSubImage::AssignBitmap(platform::TBitmap& source) {
  Reset();
  if (source.GetEmpty()) return;
  // A side the descriptor cannot hold would be cut down to 16 bits.
  if (source.GetWidth() > kMaxSide || source.GetHeight() > kMaxSide)
    RaiseGifError(messages::kInvalidDimensions);
  // A palette cached from earlier colours would, at the first change of the
  // new colours, drop the bitmap being read.
  SetPaletteHandle(0);
  SetImageWidth(static_cast<std::uint16_t>(source.GetWidth()));
  SetImageHeight(static_cast<std::uint16_t>(source.GetHeight()));
  platform::TPixelFormat format = PixelFormatOf(source);
  if (IsIndexed(format)) {
    CreateCachedBitmap().Assign(&source);
  } else {
    TGIFImage* image = OwnerImage();
    cachedBitmap_ = ReduceBitmap(source, image ? image->Reduction() : DefaultReduction,
                                 image ? image->Dithering() : DefaultDithering,
                                 image ? image->PaletteBits() : DefaultPaletteBits, 0);
    format = PixelFormatOf(*cachedBitmap_);
  }
  // Setting the height above allocated the zeroed pixels.
  TGIFImage* image = OwnerImage();
  if (image == nullptr) {
    ImportPixels(source, format);
    return;
  }
  ProgressReport progress(*image, this, messages::kConverting,
                          [image] { return image->PaletteModified(); });
  ImportPixels(source, format);
}

void TGIFSubImage::ImportPixels(platform::TBitmap& source, platform::TPixelFormat format) {
  if (!IsIndexed(format)) format = platform::pf24bit;
  {
    TDIBReader reader(*cachedBitmap_, format);
    // The rows are read ImageWidth pixels wide. A reduction that gave up
    // answers an empty bitmap, whose rows do not exist either.
    if (cachedBitmap_->GetWidth() < ImageWidth()) platform::RaiseScanLineError();
    switch (format) {
      case platform::pf1bit: ImportIndexed1(reader); break;
      case platform::pf4bit: ImportIndexed4(reader); break;
      case platform::pf8bit: ImportIndexed8(reader); break;
      default: ImportTrueColor(reader); break;
    }
  }
  if (source.GetTransparent()) ApplyMaskHandle(source.MaskHandle());
}

void TGIFSubImage::ReportRowProgress(int y, const char* message) {
  if (y % 32 == 0 && OwnerImage() != nullptr)
    ReportProgress(*OwnerImage(), this, platform::MulDiv(y, 100, ImageHeight()), false, message);
}

template <class Unpack>
void TGIFSubImage::ImportRows(TDIBReader& reader, Unpack unpack) {
  const int width = ImageWidth();
  for (int y = 0; y < ImageHeight(); ++y) {
    ReportRowProgress(y, messages::kConverting);
    unpack(reader.RowAddress(y), pixels_.get() + static_cast<std::size_t>(y) * width, width);
  }
}

void TGIFSubImage::ImportIndexed1(TDIBReader& reader) {
  localColors_->LoadFromPalette(reader.Target().GetPalette());
  ImportRows(reader, [](const std::uint8_t* source, std::uint8_t* target, int width) {
    for (int x = 0; x < width; ++x)
      target[x] = static_cast<std::uint8_t>((source[x >> 3] >> (7 - (x & 7))) & 1);
  });
}

void TGIFSubImage::ImportIndexed4(TDIBReader& reader) {
  localColors_->LoadFromPalette(reader.Target().GetPalette());
  ImportRows(reader, [](const std::uint8_t* source, std::uint8_t* target, int width) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t pair = source[x >> 1];
      target[x] = (x & 1) ? (pair & 0x0F) : (pair >> 4);
    }
  });
}

void TGIFSubImage::ImportIndexed8(TDIBReader& reader) {
  platform::TBitmap& bitmap = reader.Target();
  if (bitmap.HandleType() == platform::bmDIB)
    localColors_->LoadFromDibColorTable(bitmap.Canvas().Handle());
  else
    localColors_->LoadFromPalette(bitmap.GetPalette());
  ImportRows(reader, [](const std::uint8_t* source, std::uint8_t* target, int width) {
    std::memcpy(target, source, static_cast<std::size_t>(width));
  });
}

void TGIFSubImage::ImportTrueColor(TDIBReader& reader) {
  RecentColors recent;
  TGIFLocalColorMap& colors = *localColors_;
  ImportRows(reader, [&](const std::uint8_t* source, std::uint8_t* target, int width) {
    for (int x = 0; x < width; ++x, source += 3) {
      // Blue in the low byte: the table holds blue, green, red until the
      // end of the import.
      const std::uint32_t key = source[0] | (source[1] << 8) | (source[2] << 16);
      std::int32_t index = recent.Find(key);
      if (index < 0) {
        index = colors.FindOrAppend(static_cast<platform::TColor>(key));
        recent.Remember(key, index);
      }
      target[x] = static_cast<std::uint8_t>(index);
    }
  });
  colors.SwapRedAndBlue();
}

}  // namespace gif
