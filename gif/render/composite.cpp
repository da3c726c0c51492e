/*
 * Draws the image's first frame onto a bitmap's canvas, scaled to the canvas's clip rectangle and
 * opaque.
 */
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "platform/canvas.h"

namespace gif {

void TGIFImage::DrawFirstFrame(platform::TBitmap& bitmap) {
  platform::TCanvas& canvas = bitmap.Canvas();
  frames_->FrameAt(0)->DrawFrame(canvas, canvas.ClipRect(), false, false);
}

}  // namespace gif
