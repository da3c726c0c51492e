// A frame's transparency from a mask: a bitmap mask, a mask bitmap object,
// an icon's mask, or what a metafile leaves unpainted.
#include <algorithm>
#include <memory>

#include "gif/model/extensions.h"
#include "gif/model/stream_helpers.h"
#include "gif/model/sub_image.h"
#include "platform/bitmap_copy.h"
#include "platform/canvas.h"
#include "platform/icon.h"
#include "platform/metafile.h"
#include "platform/scope_guard.h"
#include "reduce/dib.h"

namespace gif {

namespace {

// Sets the pixels under the mask's set pixels to index; answers whether any
// was set. Only the part of the mask that overlaps the frame is read: a
// smaller mask leaves the rest of the frame opaque.
bool MarkMaskedPixels(TGIFSubImage& frame, platform::TBitmap& mask, std::uint8_t index) {
  TDIBReader reader(mask, platform::pf8bit);
  const int width = std::min<int>(frame.ImageWidth(), mask.GetWidth());
  const int height = std::min<int>(frame.ImageHeight(), mask.GetHeight());
  bool any = false;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* masked = reader.RowAddress(y);
    std::uint8_t* row = frame.RowAt(y);
    for (int x = 0; x < width; ++x)
      if (masked[x] != 0) {
        row[x] = index;
        any = true;
      }
  }
  return any;
}

// The metafile drawn over a background of one colour on a 24-bit bitmap of
// its size.
void RenderOnBackground(platform::TBitmap& bitmap, platform::TMetafile& metafile,
                        platform::TColor color) {
  bitmap.SetWidth(metafile.GetWidth());
  bitmap.SetHeight(metafile.GetHeight());
  bitmap.SetPixelFormat(platform::pf24bit);
  if (bitmap.GetEmpty()) return;
  platform::TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().SetColor(color);
  canvas.Brush().SetStyle(platform::bsSolid);
  canvas.FillRect(canvas.ClipRect());
  canvas.Draw(0, 0, &metafile);
}

}  // namespace

void TGIFSubImage::ApplyTransparencyMask(platform::TBitmap& mask) {
  localColors_->SortByUsage();
  const std::int32_t count = localColors_->EntryCount();
  if (count == 0 || count == 256) return;
  const auto transparent = static_cast<std::uint8_t>(localColors_->Append(platform::clBlack));
  if (!MarkMaskedPixels(*this, mask, transparent)) {
    localColors_->RemoveAt(transparent);
    return;
  }
  auto control = std::make_unique<TGIFGraphicControlExtension>(this);
  control->SetTransparentColorFlag(true);
  control->SetTransparentColorIndex(transparent);
  extensionBlocks_->Append(control.release());
}

void TGIFSubImage::ApplyMaskHandle(platform::HBITMAP mask) {
  if (mask == 0) return;
  // A bitmap wrapped around a handle owns it and frees it when it converts
  // the picture; the wrapper therefore gets a copy, and the handle stays
  // with its owner untouched.
  platform::TBitmap wrapper;
  wrapper.SetHandle(CheckHandle(platform::CopyBitmap(mask)));
  ApplyTransparencyMask(wrapper);
}

void TGIFSubImage::ApplyIconMask(platform::TIcon& icon) {
  platform::ICONINFO info;
  if (!platform::GetIconInfo(icon.Handle(), &info)) return;
  // The information carries copies of the icon's bitmaps, ours to free.
  const platform::ScopeExit free([&info] {
    platform::DeleteObject(info.hbmColor);
    platform::DeleteObject(info.hbmMask);
  });
  ApplyMaskHandle(info.hbmMask);
}

void TGIFSubImage::ApplyMetafileMask(platform::TMetafile& metafile) {
  platform::TBitmap onWhite;
  platform::TBitmap onBlack;
  RenderOnBackground(onWhite, metafile, platform::clWhite);
  RenderOnBackground(onBlack, metafile, platform::clBlack);
  // What the metafile painted is equal on both and comes out black; what it
  // left alone comes out white.
  if (!onWhite.GetEmpty()) {
    onWhite.Canvas().SetCopyMode(platform::SRCINVERT);
    onWhite.Canvas().Draw(0, 0, &onBlack);
  }
  ApplyTransparencyMask(onWhite);
}

}  // namespace gif
