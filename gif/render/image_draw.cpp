#include "gif/model/gif_image.h"
#include "gif/model/gif_unit.h"
#include "gif/model/sub_image.h"
#include "platform/scope_guard.h"

namespace gif {

// Draws the image's first frame into the rectangle (scaled, or tiled with
// kPaintTile; through its mask with kPaintTransparent). Animation is not
// played: an image of several frames also shows its first frame.
void TGIFImage::Draw(platform::TCanvas& canvas, const platform::TRect& rect) {
  if (drawBusy_ || GetEmpty()) return;
  drawBusy_ = true;
  const platform::ScopeExit notBusy([this] { drawBusy_ = false; });
  frames_->FrameAt(0)->DrawFrame(canvas, rect, (paintFlags_ & kPaintTile) != 0,
                                 (paintFlags_ & kPaintTransparent) != 0);
}

}  // namespace gif
