// The two kinds of colour map: the global table of a header, used by every
// frame without a table of its own, and the local table of one frame.
#include "gif/model/color_map.h"
#include "gif/model/gif_header.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"

namespace gif {

namespace {

// Each of the first count entries gets a zero use count and its own index as source, so after
// sorting by use each entry still tells which original entry it was. Entries from count to 255
// keep whatever they held.
void InitialiseUsage(UsageTable& usage, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i)
    usage[static_cast<std::size_t>(i)] = UsageEntry{0, i};
}

// Each byte of the pixel buffer counts as one use of that index, even an index beyond the entry
// count, since the table has 256 slots. A frame without pixels adds nothing.
void CountFramePixels(const TGIFSubImage& frame, UsageTable& usage) {
  const std::uint8_t* pixels = frame.Pixels();
  if (pixels == nullptr) return;
  for (std::uint32_t i = 0; i < frame.PixelBufferSize(); ++i) ++usage[pixels[i]].UseCount;
}

void RemapFramePixels(TGIFSubImage& frame, const IndexMap& map) {
  if (std::uint8_t* pixels = frame.Pixels())
    for (std::uint32_t i = 0; i < frame.PixelBufferSize(); ++i) pixels[i] = map[pixels[i]];
  // The transparent index goes through the same map as the pixels, so the frame keeps the same
  // colour transparent after its table is reordered.
  if (frame.IsTransparent() && frame.ControlExtension() != nullptr) {
    TGIFGraphicControlExtension& control = *frame.ControlExtension();
    control.SetTransparentColorIndex(map[control.TransparentColorIndex()]);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The global table

TGIFGlobalColorMap::~TGIFGlobalColorMap() {
  // The entries are freed before ColorsChanged drops the palette cached from them.
  Reset();
  ColorsChanged();
}

TGIFImage* TGIFGlobalColorMap::Image() const {
  return ownerHeader_ != nullptr ? ownerHeader_->OwnerImage() : nullptr;
}

void TGIFGlobalColorMap::NotifyWarning(std::uint8_t severity, const std::string& message) {
  if (TGIFImage* image = Image()) image->RelayWarning(this, severity, message);
}

void TGIFGlobalColorMap::CountUsage(UsageTable& usage) {
  InitialiseUsage(usage, EntryCount());
  TGIFImage* image = Image();
  if (image == nullptr) return;
  for (int i = 0; i < image->Frames().ItemCount(); ++i) {
    TGIFSubImage& frame = *image->Frames().FrameAt(i);
    // Only frames whose ColorsInUse is this map are counted. Frames with a table of their own are
    // skipped, and RemapPixels skips them too.
    if (&frame.ColorsInUse() == this) CountFramePixels(frame, usage);
  }
}

void TGIFGlobalColorMap::RemapPixels(const IndexMap& map) {
  TGIFImage* image = Image();
  if (image == nullptr) return;
  for (int i = 0; i < image->Frames().ItemCount(); ++i) {
    TGIFSubImage& frame = *image->Frames().FrameAt(i);
    if (&frame.ColorsInUse() == this) RemapFramePixels(frame, map);
  }
}

bool TGIFGlobalColorMap::SortByUsage() {
  TGIFImage* image = Image();
  // With no owning image, or with no frames, there are no pixels to count, so nothing is reordered
  // and false is answered.
  if (image == nullptr || image->Frames().ItemCount() == 0) return false;
  return ReorderByUsage();
}

void TGIFGlobalColorMap::ColorsChanged() {
  // Setting the image's palette to 0 drops the one built from the old entries.
  if (TGIFImage* image = Image()) image->SetPalette(0);
}

// ---------------------------------------------------------------------------
// A frame's own table

TGIFLocalColorMap::~TGIFLocalColorMap() {
  Reset();
  ColorsChanged();
}

void TGIFLocalColorMap::NotifyWarning(std::uint8_t severity, const std::string& message) {
  if (ownerFrame_ != nullptr && ownerFrame_->OwnerImage() != nullptr)
    ownerFrame_->OwnerImage()->RelayWarning(this, severity, message);
}

void TGIFLocalColorMap::CountUsage(UsageTable& usage) {
  InitialiseUsage(usage, EntryCount());
  if (ownerFrame_ != nullptr) CountFramePixels(*ownerFrame_, usage);
}

void TGIFLocalColorMap::RemapPixels(const IndexMap& map) {
  if (ownerFrame_ != nullptr) RemapFramePixels(*ownerFrame_, map);
}

void TGIFLocalColorMap::ColorsChanged() {
  // Setting the frame's palette handle to 0 drops the one cached from this table.
  if (ownerFrame_ != nullptr) ownerFrame_->SetPaletteHandle(0);
}

}  // namespace gif
