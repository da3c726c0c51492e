// Turning any other platform graphic into a frame, through a bitmap.
#include <exception>

#include "gif/model/sub_image.h"
#include "platform/canvas.h"
#include "platform/icon.h"
#include "platform/metafile.h"

namespace gif {

void TGIFSubImage::RenderGraphicToBitmap(platform::TBitmap& bitmap, platform::TGraphic& graphic) {
  bitmap.SetHeight(graphic.GetHeight());
  bitmap.SetWidth(graphic.GetWidth());
  bitmap.SetPixelFormat(platform::pf24bit);
  bitmap.Canvas().Draw(0, 0, &graphic);
}

void TGIFSubImage::AssignGraphic(platform::TGraphic& source) {
  Reset();
  if (source.GetEmpty()) return;
  auto* icon = dynamic_cast<platform::TIcon*>(&source);
  auto* metafile = dynamic_cast<platform::TMetafile*>(&source);
  {
    platform::TBitmap bitmap;
    // Two ways to a bitmap, the drawing first for icons and metafiles: when
    // the first fails, for whatever reason, the other is taken.
    if (icon != nullptr || metafile != nullptr) {
      try {
        RenderGraphicToBitmap(bitmap, source);
      } catch (const std::exception&) {
        bitmap.Assign(&source);
      }
    } else {
      try {
        bitmap.Assign(&source);
      } catch (const std::exception&) {
        RenderGraphicToBitmap(bitmap, source);
      }
    }
    AssignBitmap(bitmap);
  }
  if (icon != nullptr) ApplyIconMask(*icon);
  if (metafile != nullptr) ApplyMetafileMask(*metafile);
}

}  // namespace gif
