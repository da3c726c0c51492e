// Drawing a frame on a canvas: scaled into its place, or tiled.
#include <vector>

#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "gif/render/transparent_blit.h"
#include "platform/canvas.h"
#include "platform/scope_guard.h"

namespace gif {

namespace {

struct Size {
  int width;
  int height;
};

// The logical screen's size; the frame's own for a frame of no image.
Size ScreenSizeOf(const TGIFSubImage& frame) {
  if (const TGIFImage* image = frame.OwnerImage()) return {image->GetWidth(), image->GetHeight()};
  return {frame.ImageWidth(), frame.ImageHeight()};
}

}  // namespace

platform::TRect TGIFSubImage::ScaledPlacement(const platform::TRect& rect) const {
  const auto [width, height] = ScreenSizeOf(*this);
  return platform::TRect{
      rect.Left + platform::MulDiv(ImageLeft(), rect.Width(), width),
      rect.Top + platform::MulDiv(ImageTop(), rect.Height(), height),
      rect.Left + platform::MulDiv(ImageLeft() + ImageWidth(), rect.Width(), width),
      rect.Top + platform::MulDiv(ImageTop() + ImageHeight(), rect.Height(), height)};
}

void TGIFSubImage::DrawFrame(platform::TCanvas& canvas, const platform::TRect& rect, bool tile,
                             bool transparent) {
  DrawPlaced(canvas, tile ? rect : ScaledPlacement(rect), tile, transparent);
}

namespace {

// The frame's own rectangles over rect: column after column, each down from
// the top, stepping by the logical screen's size.
std::vector<platform::TRect> TilesOver(const TGIFSubImage& frame, const platform::TRect& rect) {
  const auto [stepX, stepY] = ScreenSizeOf(frame);
  std::vector<platform::TRect> tiles;
  if (stepX <= 0 || stepY <= 0) return tiles;
  for (int left = rect.Left + frame.ImageLeft(); left < rect.Right; left += stepX)
    for (int top = rect.Top + frame.ImageTop(); top < rect.Bottom; top += stepY)
      tiles.push_back({left, top, left + frame.ImageWidth(), top + frame.ImageHeight()});
  return tiles;
}

}  // namespace

void TGIFSubImage::DrawPlaced(platform::TCanvas& canvas, const platform::TRect& rect, bool tile,
                              bool transparent) {
  // Asking for the mask may render the frame again: take the bitmap after.
  const bool throughMask = transparent && IsTransparent() && HasTransparencyMask();
  platform::TBitmap* bitmap = RenderedBitmap();
  if (bitmap == nullptr) return;
  const std::vector<platform::TRect> targets =
      tile ? TilesOver(*this, rect) : std::vector<platform::TRect>{rect};
  if (!throughMask) {
    for (const platform::TRect& target : targets) canvas.StretchDraw(target, bitmap);
    return;
  }
  const platform::HDC maskDC = platform::CreateCompatibleDC(0);
  const platform::HGDIOBJ oldMask = platform::SelectObject(maskDC, TransparencyMask());
  const platform::ScopeExit release([&] {
    platform::SelectObject(maskDC, oldMask);
    platform::DeleteDC(maskDC);
  });
  for (const platform::TRect& target : targets)
    TransparentBlit(canvas.Handle(), target.Left, target.Top, target.Width(), target.Height(),
                    bitmap->Canvas().Handle(), 0, 0, ImageWidth(), ImageHeight(), maskDC, 0, 0);
  canvas.Changed();
}

}  // namespace gif
