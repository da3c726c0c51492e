/*
 * Holds a GIF document: the frame list and screen header it creates and owns, its conversion and
 * drawing settings, a composite bitmap built on demand, and a cached palette handle it owns. Most
 * changes drop the composite so the next request rebuilds it. Frames enter through AppendFrame,
 * adopted as they are or built from a graphic, and the size setters refuse sizes smaller than any
 * frame's extent. Assign copies another image's header, settings and frames, or turns any other
 * graphic into a single frame. Saving writes header, frames and trailer; loading resets first.
 */
#include "gif/model/gif_image.h"

#include <algorithm>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_messages.h"
#include "gif/model/progress.h"
#include "gif/model/sub_image.h"
#include "platform/exceptions.h"
#include "platform/messages.h"
#include "platform/scope_guard.h"
#include "reduce/fixed_palettes.h"

namespace gif {

TGIFImage::TGIFImage()
    : frames_(std::make_unique<TGIFImageList>(this)),
      screenHeader_(std::make_unique<TGIFHeader>(this)),
      paintFlags_(DefaultPaintFlags),
      reduction_(DefaultReduction),
      paletteBits_(DefaultPaletteBits),
      dithering_(DefaultDithering),
      encoding_(DefaultEncoding),
      painterPriority_(DefaultPainterPriority),
      speedPercent_(DefaultSpeedPercent) {
  // Reset recomputes the packed byte and clears the palette, so a new image starts as an emptied
  // one does.
  Reset();
}

TGIFImage::~TGIFImage() {
  StopPainters();
  // Reset deletes every frame and, through SetPalette(0), frees the cached palette handle before
  // the list and header go.
  Reset();
  frames_.reset();
  screenHeader_.reset();
}

void TGIFImage::StopPainters() {
  // No painter runs without drawing; with none started there is nothing to
  // stop, and only the composite is dropped.
  DropComposite();
}

void TGIFImage::Reset() {
  StopPainters();
  DropComposite();
  frames_->RemoveAll();
  screenHeader_->GlobalColors().Reset();
  screenHeader_->SetLogicalWidth(0);
  screenHeader_->SetLogicalHeight(0);
  screenHeader_->UpdatePackedFlags();
  // SetPalette deletes the cached handle, since the image owns it.
  SetPalette(0);
}

int TGIFImage::AppendFrame(platform::TObject* source) {
  TGIFSubImage* frame = nullptr;
  if (auto* graphic = dynamic_cast<platform::TGraphic*>(source)) {
    auto made = std::make_unique<TGIFSubImage>(this);
    made->Assign(graphic);
    frame = made.release();
  } else if (auto* subImage = dynamic_cast<TGIFSubImage*>(source)) {
    frame = subImage;
  } else {
    // RaiseGifError never returns, so a null frame never reaches the list.
    RaiseGifError(messages::kUnsupportedObject);
  }
  const int index = frames_->Append(frame);
  // The composite shows the first frame, so any append may make it stale.
  DropComposite();
  Changed(this);
  return index;
}

bool TGIFImage::GetEmpty() const { return frames_->ItemCount() == 0; }

int TGIFImage::GetWidth() const { return screenHeader_->LogicalWidth(); }

int TGIFImage::GetHeight() const { return screenHeader_->LogicalHeight(); }

void TGIFImage::SetWidth(int value) {
  for (int i = 0; i < frames_->ItemCount(); ++i) {
    const TGIFSubImage* frame = frames_->FrameAt(i);
    // A frame with left 10 and width 100 needs a width of at least 110; the check runs before
    // anything changes.
    if (frame->ImageLeft() + frame->ImageWidth() > value)
      RaiseGifError(messages::kImageWidthTooSmall);
  }
  if (value != screenHeader_->LogicalWidth()) {
    screenHeader_->SetLogicalWidth(static_cast<std::uint16_t>(value));
    DropComposite();
    Changed(this);
  }
}

void TGIFImage::SetHeight(int value) {
  for (int i = 0; i < frames_->ItemCount(); ++i) {
    const TGIFSubImage* frame = frames_->FrameAt(i);
    if (frame->ImageTop() + frame->ImageHeight() > value)
      RaiseGifError(messages::kImageHeightTooSmall);
  }
  if (value != screenHeader_->LogicalHeight()) {
    screenHeader_->SetLogicalHeight(static_cast<std::uint16_t>(value));
    DropComposite();
    Changed(this);
  }
}

bool TGIFImage::Equals(platform::TGraphic* graphic) { return graphic == this; }

FormatVersion TGIFImage::RequiredVersion() const {
  FormatVersion version = VersionUnknown;
  for (int i = 0; i < frames_->ItemCount(); ++i) {
    version = std::max(version, frames_->FrameAt(i)->RequiredVersion());
    if (version == Version89a) break;
  }
  // Without frames the answer stays VersionUnknown, which makes the header's SaveToStream raise.
  return version;
}

std::int32_t TGIFImage::ScreenBits() const {
  // A 4-bit global table with frame tables of 1 and 8 bits gives 8.
  std::int32_t bits = GlobalColors().TableBits();
  for (int i = 0; i < frames_->ItemCount(); ++i)
    bits = std::max(bits, frames_->FrameAt(i)->LocalColors().TableBits());
  return bits;
}

std::int32_t TGIFImage::ScreenColorResolution() const { return ScreenBits() - 1; }

void TGIFImage::RelayWarning(platform::TObject* sender, std::uint8_t severity,
                             const std::string& message) {
  if (OnItemWarning) OnItemWarning(sender, severity, message);
}

void TGIFImage::Assign(platform::TPersistent* source) {
  if (source == this) return;
  if (source == nullptr) {
    Reset();
  } else if (auto* image = dynamic_cast<TGIFImage*>(source)) {
    AssignImage(*image);
  } else {
    AssignGraphic(source);
  }
}

void TGIFImage::AssignImage(TGIFImage& source) {
  Reset();
  OnProgress = source.OnProgress;
  // The handlers are borrowed so that progress and warnings of the copy reach the source's
  // listeners.
  OnItemWarning = source.OnItemWarning;
  // However the copy ends, this image keeps neither handler.
  const platform::ScopeExit clearHandlers([this] {
    OnProgress = nullptr;
    OnItemWarning = nullptr;
  });
  ProgressReport progress(*this, this, messages::kCopying, [] { return false; });
  screenHeader_->Assign(source.screenHeader_.get());
  painterPriority_ = source.painterPriority_;
  backdropColor_ = source.backdropColor_;
  paintFlags_ = source.paintFlags_;
  reduction_ = source.reduction_;
  dithering_ = source.dithering_;
  const int count = source.frames_->ItemCount();
  for (int i = 0; i < count; ++i) {
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(source.frames_->FrameAt(i));
    // AppendFrame adopts the frame and also drops the composite and calls Changed each time.
    AppendFrame(frame.release());
    // The second of four frames reports 50.
    progress.Running(platform::MulDiv(i + 1, 100, count));
  }
}

void TGIFImage::AssignGraphic(platform::TPersistent* source) {
  Reset();
  auto frame = std::make_unique<TGIFSubImage>(this);
  try {
    frame->Assign(source);
  } catch (const platform::EConvertError&) {
    // The frame cannot take the source: the source may still know how to
    // copy itself into an image.
    frame.reset();
    platform::TGraphic::Assign(source);
    return;
  }
  AppendFrame(frame.release());
}

void TGIFImage::AssignTo(platform::TPersistent* destination) {
  if (auto* bitmap = dynamic_cast<platform::TBitmap*>(destination))
    bitmap->Assign(CompositeBitmap());
  else
    platform::TGraphic::AssignTo(destination);
}

platform::TBitmap* TGIFImage::CompositeBitmap() {
  if (GetEmpty()) return nullptr;
  // The cached composite stays until DropComposite, which appends, size changes and palette
  // changes call.
  if (compositeBitmap_) return compositeBitmap_.get();
  auto bitmap = std::make_unique<platform::TBitmap>();
  // Edits made to the composite mark the whole image changed.
  bitmap->OnChange = [this](platform::TObject*) { Changed(this); };
  TGIFSubImage* first = frames_->FrameAt(0);
  // A first frame covering the whole screen is copied directly; otherwise the frame is drawn at
  // its place on a screen-sized bitmap.
  if (first->ImageWidth() == GetWidth() && first->ImageHeight() == GetHeight()) {
    bitmap->Assign(first);
  } else {
    // The bitmap gets a copy, so it never holds the handle the image caches and frees.
    bitmap->SetPalette(platform::CopyPalette(GetPalette()));
    bitmap->SetHeight(GetHeight());
    bitmap->SetWidth(GetWidth());
    DrawFirstFrame(*bitmap);
  }
  compositeBitmap_ = std::move(bitmap);
  return compositeBitmap_.get();
}

void TGIFImage::DropComposite() { compositeBitmap_.reset(); }

bool TGIFImage::UsesCubePalette() const {
  // With the cube flag set and the palette-display flag clear this is true; with both set it
  // follows CubeOnPaletteDisplay.
  return (paintFlags_ & kPaintCubePalette) != 0 &&
         ((paintFlags_ & kPaintCubeOnPaletteDisplay) == 0 || CubeOnPaletteDisplay);
}

platform::HPALETTE TGIFImage::GetPalette() {
  // A call made again while a palette is being worked out raises instead of recursing; the guard
  // below clears the flag on every exit, throwing ones included.
  if (paletteBusy_) RaiseGifError(messages::kNoColorTable);
  paletteBusy_ = true;
  const platform::ScopeExit notBusy([this] { paletteBusy_ = false; });
  // Lookup order: the composite's palette, the cached handle, the cube palette, the global table,
  // then the first frame's palette.
  if (compositeBitmap_) {
    if (const platform::HPALETTE palette = compositeBitmap_->GetPalette()) return palette;
  }
  if (paletteCache_ != 0) return paletteCache_;
  if (UsesCubePalette()) {
    paletteCache_ = MakeCubePalette();
    return paletteCache_;
  }
  if (GlobalColors().EntryCount() > 0) {
    paletteCache_ = GlobalColors().CreatePaletteHandle();
    return paletteCache_;
  }
  // The frame's handle is not stored in the cache, so SetPalette never frees it.
  if (!GetEmpty()) return frames_->FrameAt(0)->PaletteHandle();
  return 0;
}

void TGIFImage::SetPalette(platform::HPALETTE palette) {
  // Without this, the handle would be deleted and then kept as the cache.
  if (palette == paletteCache_) return;
  if (paletteCache_ != 0) platform::DeleteObject(paletteCache_);
  const bool compositeDiffers = compositeBitmap_ && compositeBitmap_->GetPalette() != palette;
  paletteCache_ = palette;
  // A composite drawn with another palette is dropped, and the change is flagged and announced.
  if (compositeDiffers) {
    DropComposite();
    SetPaletteModified(true);
    Changed(this);
  }
}

void TGIFImage::SaveToStream(platform::TStream& stream) {
  ProgressReport progress(*this, this, messages::kSaving, [] { return true; });
  screenHeader_->SaveToStream(stream);
  frames_->SaveToStream(stream);
  TGIFTrailer(this).SaveToStream(stream);
}

void TGIFImage::LoadFromStream(platform::TStream& stream) {
  ProgressReport progress(*this, this, messages::kLoading, [] { return true; });
  Reset();
  const std::int64_t start = stream.Position();
  // On an error the stream goes back to where loading began; the frames
  // read so far stay.
  const platform::ScopeFail rewind([&stream, start] { stream.SetPosition(start); });
  screenHeader_->LoadFromStream(stream);
  frames_->LoadFromStream(stream, this);
  // A wrong trailer byte only warns, so the frames read stay loaded.
  TGIFTrailer(this).LoadFromStream(stream);
}

}  // namespace gif
