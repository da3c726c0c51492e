// Turning a frame back into a bitmap, with its transparency mask.
#include <array>
#include <cstring>
#include <vector>

#include "gif/model/gif_image.h"
#include "gif/model/gif_messages.h"
#include "gif/model/progress.h"
#include "gif/model/stream_helpers.h"
#include "gif/model/sub_image.h"
#include "platform/scope_guard.h"
#include "reduce/color_lookup.h"
#include "reduce/dib.h"
#include "reduce/error_diffusion_floyd.h"

namespace gif {

namespace {

// A frame above this many pixels starts as a 1-bit bitmap, so that no large
// device bitmap is made only to be replaced by the rendering.
constexpr std::uint32_t kSmallBitmapPixels = 500000;

std::unique_ptr<platform::TBitmap> NewRenderTarget(const TGIFSubImage& frame) {
  auto bitmap = std::make_unique<platform::TBitmap>();
  if (static_cast<std::uint32_t>(frame.ImageWidth()) * frame.ImageHeight() > kSmallBitmapPixels)
    ForcePixelFormat(*bitmap, platform::pf1bit);
  return bitmap;
}

// The monochrome mask under construction: one bit per pixel, most
// significant first, rows padded to 16 bits; set bits are transparent.
class MaskBuffer {
 public:
  MaskBuffer(bool wanted, int width, int height)
      : width_(width),
        height_(height),
        rowBytes_(AlignedRowBytes(width, 1, 16)),
        bits_(wanted ? static_cast<std::size_t>(rowBytes_) * height : 0, 0) {}
  void Set(int x, int y) {
    bits_[static_cast<std::size_t>(y) * rowBytes_ + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    anySet_ = true;
  }
  // Gives the frame the mask, when any pixel is transparent.
  void ApplyTo(TGIFSubImage& frame) const {
    if (anySet_) frame.SetTransparencyMask(platform::CreateBitmap(width_, height_, 1, 1, bits_.data()));
  }

 private:
  int width_;
  int height_;
  int rowBytes_;
  std::vector<std::uint8_t> bits_;
  bool anySet_ = false;
};

// What both renderings start from: a new bitmap, whether a mask is wanted
// (it is no longer pending either way) and the transparent colour index.
struct RenderStart {
  std::unique_ptr<platform::TBitmap> bitmap;
  bool maskWanted;
  std::uint8_t transparent;
};

RenderStart BeginRendering(TGIFSubImage& frame) {
  RenderStart start{NewRenderTarget(frame), frame.MaskPending() && frame.IsTransparent(),
                    frame.ControlExtension() != nullptr
                        ? frame.ControlExtension()->TransparentColorIndex()
                        : std::uint8_t{0}};
  frame.SetMaskPending(false);
  return start;
}

}  // namespace

std::unique_ptr<platform::TBitmap> TGIFSubImage::RenderIndexed() {
  const int width = ImageWidth();
  const int height = ImageHeight();
  auto [bitmap, maskWanted, transparent] = BeginRendering(*this);
  MaskBuffer mask(maskWanted, width, height);
  {
    TDIBWriter writer(*bitmap, platform::pf8bit, width, height, PaletteHandle());
    for (int y = 0; y < height; ++y) {
      ReportRowProgress(y, messages::kRendering);
      const std::uint8_t* source = RowAt(y);
      std::memcpy(writer.RowAddress(y), source, static_cast<std::size_t>(width));
      if (maskWanted)
        for (int x = 0; x < width; ++x)
          if (source[x] == transparent) mask.Set(x, y);
    }
  }
  mask.ApplyTo(*this);
  return std::move(bitmap);
}

std::unique_ptr<platform::TBitmap> TGIFSubImage::RenderDithered() {
  const int width = ImageWidth();
  const int height = ImageHeight();
  auto [bitmap, maskWanted, transparent] = BeginRendering(*this);
  // Every index has a colour; one beyond the table is black.
  std::array<ColorTriple, 256> colors{};
  const TGIFColorMap& inUse = ColorsInUse();
  std::copy_n(inUse.Entries(), inUse.EntryCount(), colors.begin());
  const ColorTriple& fillColor = colors[transparent];
  const auto fill = static_cast<std::uint8_t>(
      platform::MulDiv(36, fillColor.Red, 51) + platform::MulDiv(6, fillColor.Green, 51) +
      fillColor.Blue / 51 + 1);
  MaskBuffer mask(maskWanted, width, height);
  {
    TDIBWriter writer(*bitmap, platform::pf8bit, width, height, PaletteHandle());
    TNetscapeColorLookup lookup(PaletteHandle());
    TFloydSteinbergDitherer engine(width, lookup);
    for (int y = 0; y < height; ++y) {
      ReportRowProgress(y, messages::kRendering);
      const std::uint8_t* source = RowAt(y);
      std::uint8_t* target = writer.RowAddress(y);
      if (maskWanted) std::memset(target, fill, static_cast<std::size_t>(width));
      for (int x = engine.ScanColumn(); 0 <= x && x < width; x = engine.ScanColumn()) {
        const std::uint8_t p = source[x];
        if (maskWanted && p == transparent) {
          mask.Set(x, y);
          engine.AdvanceColumn();
          continue;
        }
        std::uint8_t red, green, blue;
        target[x] = engine.MapPixelWith(lookup, colors[p].Red, colors[p].Green, colors[p].Blue,
                                        red, green, blue);
      }
      engine.EndRow();
    }
  }
  mask.ApplyTo(*this);
  return std::move(bitmap);
}

platform::TBitmap* TGIFSubImage::RenderedBitmap() {
  if (cachedBitmap_ || IsEmpty()) return cachedBitmap_.get();
  TGIFImage* image = OwnerImage();
  if (image == nullptr) {
    cachedBitmap_ = RenderIndexed();
    return cachedBitmap_.get();
  }
  try {
    // The change notification follows the ending report, on every way out.
    const platform::ScopeExit notify([this, image] {
      if (image->PaletteModified()) image->Changed(this);
    });
    ProgressReport progress(*image, this, messages::kRendering,
                            [image] { return image->PaletteModified(); });
    cachedBitmap_ = image->UsesCubePalette() ? RenderDithered() : RenderIndexed();
  } catch (const platform::EAbort&) {
    // A silent abort ends the rendering and leaves the frame as it is.
  }
  return cachedBitmap_.get();
}

bool TGIFSubImage::HasTransparencyMask() {
  if (maskPending_ && isTransparent_) {
    ReleaseCachedBitmap();
    RenderedBitmap();
  }
  return transparencyMask_ != 0;
}

}  // namespace gif
