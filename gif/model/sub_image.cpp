/*
 * Implements a frame's state and its links to the owning image. Size and position changes go
 * through SetPlacement, which reallocates the zeroed pixel buffer when the size changes and grows
 * the image's logical screen to fit; ReplacePixels and Reset change the size without touching the
 * screen. Pixel access allocates the buffer on first use and raises for coordinates outside the
 * frame. PaletteHandle tries, in order, the cached bitmap's palette, a kept handle, the cube
 * palette, the local table and then the image's palette. Assign picks a path by source type; a
 * frame is copied field by field, and its extensions are read back from a memory stream.
 */
#include "gif/model/sub_image.h"

#include <algorithm>
#include <cstring>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_image.h"
#include "gif/model/gif_messages.h"
#include "gif/model/stream_helpers.h"
#include "platform/picture.h"
#include "reduce/fixed_palettes.h"

namespace gif {

TGIFSubImage::TGIFSubImage(TGIFImage* ownerImage)
    : TGIFItem(ownerImage),
      localColors_(std::make_unique<TGIFLocalColorMap>(this)),
      extensionBlocks_(std::make_unique<TGIFExtensionList>(this)) {}

TGIFSubImage::~TGIFSubImage() {
  // The frame leaves the list before anything is freed, so the list's own freeing never reaches it
  // a second time.
  if (OwnerImage() != nullptr) OwnerImage()->Frames().Detach(this);
  Reset();
  extensionBlocks_.reset();
  localColors_.reset();
  if (cachedPalette_ != 0) platform::DeleteObject(cachedPalette_);
}

void TGIFSubImage::Reset() {
  extensionBlocks_->RemoveAll();
  localColors_->Reset();
  ReleasePixels();
  // The size goes back to 0 without placing the frame: a frame that is
  // emptied or freed must neither grow the logical screen nor fail because
  // another frame is wider (this also runs in the destructor).
  descriptor_.ImageHeight = 0;
  descriptor_.ImageWidth = 0;
  isTransparent_ = false;
  // The pointer is not owned here; it is cleared along with the extensions freed above.
  controlExtension_ = nullptr;
  ReleaseCachedBitmap();
  ReleaseMask();
}

bool TGIFSubImage::IsEmpty() const {
  // Any one of these makes the frame empty, so a sized frame whose buffer was never allocated is
  // empty too.
  return !pixels_ || pixelBufferSize_ == 0 || descriptor_.ImageHeight == 0 ||
         descriptor_.ImageWidth == 0;
}

void TGIFSubImage::SetImageLeft(std::uint16_t value) {
  // Each setter passes the other three values unchanged, so changing the width alone still
  // reallocates the pixels and checks the screen.
  SetPlacement(value, ImageTop(), ImageWidth(), ImageHeight());
}

void TGIFSubImage::SetImageTop(std::uint16_t value) {
  SetPlacement(ImageLeft(), value, ImageWidth(), ImageHeight());
}

void TGIFSubImage::SetImageWidth(std::uint16_t value) {
  SetPlacement(ImageLeft(), ImageTop(), value, ImageHeight());
}

void TGIFSubImage::SetImageHeight(std::uint16_t value) {
  SetPlacement(ImageLeft(), ImageTop(), ImageWidth(), value);
}

void TGIFSubImage::SetPlacement(std::uint16_t left, std::uint16_t top, std::uint16_t width,
                                std::uint16_t height) {
  // Measured before the descriptor changes; a move without a resize keeps the pixels, the cached
  // bitmap and the mask.
  const bool resized = width != descriptor_.ImageWidth || height != descriptor_.ImageHeight;
  descriptor_.ImageLeft = left;
  descriptor_.ImageTop = top;
  descriptor_.ImageWidth = width;
  descriptor_.ImageHeight = height;
  if (resized) {
    ReleaseCachedBitmap();
    ReleaseMask();
    // The new buffer is zeroed; old pixels are not carried over, whatever the overlap.
    AllocatePixels();
  }
  TGIFImage* image = OwnerImage();
  if (image == nullptr) return;
  // The logical screen grows to hold the frame; it is never reduced here.
  bool tooSmall = false;
  // Computed as int, so 65535 + 1 gives 65536 instead of wrapping.
  const int right = left + width;
  if (image->GetWidth() < right) {
    // Example: a screen 100 wide and a frame at left 50 with width 80 give right 130, so a warning
    // is sent and the width becomes 130; a screen still 0 wide just takes 130.
    if (image->GetWidth() >= 1) {
      NotifyWarning(1, messages::kImageWidthTooSmall);
      tooSmall = true;
    }
    image->SetWidth(right);
  }
  const int bottom = top + height;
  if (image->GetHeight() < bottom) {
    if (image->GetHeight() > 0) {
      NotifyWarning(1, messages::kImageHeightTooSmall);
      tooSmall = true;
    }
    image->SetHeight(bottom);
  }
  // The summary warning follows the specific one or two.
  if (tooSmall) NotifyWarning(1, messages::kImageExceedsScreen);
}

platform::TRect TGIFSubImage::Placement() const {
  return platform::TRect{ImageLeft(), ImageTop(), ImageLeft() + ImageWidth(),
                         ImageTop() + ImageHeight()};
}

TGIFColorMap& TGIFSubImage::ColorsInUse() {
  // With neither table filled, the empty local table is returned, so a table is returned on every
  // path.
  if (localColors_->EntryCount() > 0) return *localColors_;
  if (OwnerImage() != nullptr && OwnerImage()->GlobalColors().EntryCount() > 0)
    return OwnerImage()->GlobalColors();
  return *localColors_;
}

FormatVersion TGIFSubImage::RequiredVersion() const {
  // A sorted local table or any extension requires 89a.
  return (localColors_->Sorted() || extensionBlocks_->ItemCount() > 0) ? Version89a : Version87a;
}

void TGIFSubImage::UpdateDescriptorFlags() {
  if (localColors_->EntryCount() > 0) {
    std::uint8_t flags = kLocalTableFlag;
    if (localColors_->Sorted()) flags |= kLocalSortFlag;
    // The low bits hold the table bits minus one: a table of 4 bits stores 3.
    flags |= static_cast<std::uint8_t>((localColors_->TableBits() - 1) & kTableSizeMask);
    descriptor_.DescriptorFlags = flags;
  } else {
    // Without a local table, only the bits in kKeptWithoutTable survive.
    descriptor_.DescriptorFlags &= kKeptWithoutTable;
  }
}

std::uint8_t TGIFSubImage::PixelAt(int x, int y) {
  if (x < 0 || x >= ImageWidth()) RaiseGifError(messages::kInvalidPixelCoordinates);
  // RowAt checks y; x is checked here against the width.
  return RowAt(y)[x];
}

std::uint8_t* TGIFSubImage::RowAt(int y) {
  if (y < 0 || y >= ImageHeight()) RaiseGifError(messages::kInvalidPixelCoordinates);
  EnsurePixels();
  // Rows are ImageWidth bytes with no padding: row 2 of a 10-wide frame starts at byte 20.
  return pixels_.get() + static_cast<std::size_t>(y) * ImageWidth();
}

void TGIFSubImage::EnsurePixels() {
  // The buffer is allocated on first access; a size of 0 leaves no buffer and raises.
  if (!pixels_) AllocatePixels();
  if (pixelBufferSize_ == 0) RaiseGifError(messages::kImageIsEmpty);
}

void TGIFSubImage::AllocatePixels() {
  ReleasePixels();
  // At most 65535 × 65535, which fits in 32 bits.
  const std::uint32_t size = static_cast<std::uint32_t>(ImageWidth()) * ImageHeight();
  if (size == 0) return;
  pixels_ = platform::AllocateZeroed<std::uint8_t>(size);
  pixelBufferSize_ = size;
}

void TGIFSubImage::ReleasePixels() {
  pixels_.reset();
  pixelBufferSize_ = 0;
}

void TGIFSubImage::ReplacePixels(platform::HeapArray<std::uint8_t> pixels, std::uint16_t width,
                                 std::uint16_t height) {
  pixels_ = std::move(pixels);
  // A null buffer gives size 0 whatever the width and height say, so IsEmpty reports the frame as
  // empty.
  pixelBufferSize_ = pixels_ ? static_cast<std::uint32_t>(width) * height : 0;
  descriptor_.ImageWidth = width;
  descriptor_.ImageHeight = height;
}

platform::TBitmap& TGIFSubImage::CreateCachedBitmap() {
  cachedBitmap_ = std::make_unique<platform::TBitmap>();
  return *cachedBitmap_;
}

void TGIFSubImage::SetTransparencyMask(platform::HBITMAP mask) {
  // The frame owns the mask handle and deletes the one it replaces.
  if (transparencyMask_ != 0) platform::DeleteObject(transparencyMask_);
  transparencyMask_ = mask;
}

void TGIFSubImage::ReleaseMask() {
  if (transparencyMask_ != 0) platform::DeleteObject(transparencyMask_);
  transparencyMask_ = 0;
  // Pending means the mask must be made again at the next rendering.
  maskPending_ = true;
}

platform::HPALETTE TGIFSubImage::PaletteHandle() {
  if (cachedBitmap_) {
    // A cached bitmap's own palette comes first, so drawing matches that bitmap.
    if (const platform::HPALETTE palette = cachedBitmap_->GetPalette()) return palette;
  }
  if (cachedPalette_ != 0) return cachedPalette_;
  TGIFImage* image = OwnerImage();
  if (image != nullptr && image->UsesCubePalette()) {
    // The new palette is kept in cachedPalette_, which the frame deletes on replacement or
    // destruction.
    cachedPalette_ = MakeCubePalette();
    return cachedPalette_;
  }
  if (localColors_->EntryCount() > 0) {
    cachedPalette_ = localColors_->CreatePaletteHandle();
    return cachedPalette_;
  }
  // The one handle not kept: it belongs to the image.
  return image != nullptr ? image->GetPalette() : 0;
}

void TGIFSubImage::SetPaletteHandle(platform::HPALETTE palette) {
  // Setting the kept handle again does nothing, so it is not deleted while in use.
  if (palette == cachedPalette_) return;
  if (cachedPalette_ != 0) platform::DeleteObject(cachedPalette_);
  cachedPalette_ = palette;
  // A cached bitmap built under another palette is dropped, and the image is told its palette
  // changed.
  if (cachedBitmap_ && cachedBitmap_->GetPalette() != palette) {
    ReleaseCachedBitmap();
    if (TGIFImage* image = OwnerImage()) {
      image->SetPaletteModified(true);
      image->Changed(this);
    }
  }
}

void TGIFSubImage::Assign(platform::TPersistent* source) {
  // Assigning a frame to itself would Reset it first and lose its data.
  if (source == this) return;
  if (source == nullptr) {
    Reset();
  } else if (auto* frame = dynamic_cast<TGIFSubImage*>(source)) {
    AssignFrame(*frame);
  } else if (auto* bitmap = dynamic_cast<platform::TBitmap*>(source)) {
    AssignBitmap(*bitmap);
  } else if (auto* graphic = dynamic_cast<platform::TGraphic*>(source)) {
    AssignGraphic(*graphic);
  } else if (auto* picture = dynamic_cast<platform::TPicture*>(source)) {
    // A picture passes on its graphic, which goes through this dispatch again.
    Assign(picture->Graphic());
  } else {
    TGIFItem::Assign(source);
  }
}

void TGIFSubImage::AssignFrame(TGIFSubImage& source) {
  Reset();
  // An empty source leaves this frame reset.
  if (source.IsEmpty()) return;
  descriptor_ = source.descriptor_;
  isTransparent_ = source.isTransparent_;
  AllocatePixels();
  // Copies the smaller of the two buffer sizes.
  if (pixels_ && source.pixels_)
    std::memcpy(pixels_.get(), source.pixels_.get(),
                std::min(pixelBufferSize_, source.pixelBufferSize_));
  localColors_->Assign(source.localColors_.get());
  if (source.extensionBlocks_->ItemCount() > 0) {
    // Each extension is made anew by reading the source's bytes back, so a
    // graphic control extension becomes this frame's own.
    platform::TMemoryStream stream;
    source.extensionBlocks_->SaveToStream(stream);
    stream.SetPosition(0);
    extensionBlocks_->LoadFromStream(stream, this);
  }
  // The cached bitmap is copied too, so the copy needs no new rendering.
  if (source.HasCachedBitmap()) CreateCachedBitmap().Assign(source.CachedBitmap());
}

void TGIFSubImage::AssignTo(platform::TPersistent* destination) {
  // Renders the frame first when it has no cached bitmap.
  if (auto* bitmap = dynamic_cast<platform::TBitmap*>(destination))
    bitmap->Assign(RenderedBitmap());
  else
    TGIFItem::AssignTo(destination);
}

}  // namespace gif
