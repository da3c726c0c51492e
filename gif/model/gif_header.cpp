/*
 * Reads and writes the logical screen header: the six signature and version bytes, the Logical
 * Screen Descriptor, and the global colour table when the packed byte announces one. Saving asks
 * the owner image for the version and recomputes the packed byte before anything is written.
 * Loading accepts the signature in any letter case, also four bytes further on, then takes the
 * table size from the packed byte. Assign copies another header whole or takes a colour map as the
 * new global table.
 */
#include "gif/model/gif_header.h"

#include <cctype>
#include <cstring>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_image.h"
#include "gif/model/gif_messages.h"
#include "gif/model/stream_helpers.h"

namespace gif {

TGIFHeader::TGIFHeader(TGIFImage* ownerImage)
    : TGIFItem(ownerImage), globalColors_(std::make_unique<TGIFGlobalColorMap>(this)) {
  Reset();
}

TGIFHeader::~TGIFHeader() = default;

void TGIFHeader::Reset() {
  globalColors_->Reset();
  descriptor_ = TLogicalScreenDescriptor{0, 0, 0, 0, 0};
}

platform::TColor TGIFHeader::BackgroundIndexColor() {
  return globalColors_->ColorAt(descriptor_.BackgroundIndex);
}

void TGIFHeader::UpdatePackedFlags() {
  std::uint8_t packed = 0;
  // Only a table with entries sets the global flag, and the sort flag counts only together with
  // it.
  if (globalColors_->EntryCount() > 0) {
    packed |= kGlobalTableFlag;
    if (globalColors_->Sorted()) packed |= kGlobalSortFlag;
  }
  TGIFImage* image = OwnerImage();
  const std::int32_t resolution = image ? image->ScreenColorResolution() : GlobalColorResolution();
  // The size field announces the global table as it is written; only
  // without a global table does it carry the image's largest table size.
  const std::int32_t bits =
      (globalColors_->EntryCount() > 0 || image == nullptr) ? GlobalBits() : image->ScreenBits();
  // The resolution goes to bits 4 to 6; a resolution of 7 gives 0x70.
  packed |= static_cast<std::uint8_t>((resolution << 4) & kColorResolutionMask);
  // The low three bits hold bits minus one: an 8-bit table of 256 colours writes 7.
  packed |= static_cast<std::uint8_t>((bits - 1) & kTableSizeMask);
  descriptor_.PackedFlags = packed;
}

FormatVersion TGIFHeader::RequiredVersion() const {
  // A sorted table or a pixel aspect other than 0 needs 89a.
  return (globalColors_->Sorted() || descriptor_.PixelAspect != 0) ? Version89a : Version87a;
}

void TGIFHeader::Assign(platform::TPersistent* source) {
  if (auto* header = dynamic_cast<TGIFHeader*>(source)) {
    if (header == this) return;
    globalColors_->Assign(header->globalColors_.get());
    descriptor_ = header->descriptor_;
  } else if (auto* map = dynamic_cast<TGIFColorMap*>(source)) {
    // Reset first so the descriptor is zeroed and only the map's colours are kept.
    Reset();
    globalColors_->Assign(map);
  } else {
    TGIFItem::Assign(source);
  }
}

void TGIFHeader::SaveToStream(platform::TStream& stream) {
  const FormatVersion version = OwnerImage()->RequiredVersion();
  // An image without frames answers VersionUnknown, so saving it raises before any byte is
  // written.
  if (version == VersionUnknown) RaiseGifError(messages::kUnsupportedVersion);
  char signature[6];
  std::memcpy(signature, kSignature, 3);
  std::memcpy(signature + 3, kVersionTexts[version], 3);
  UpdatePackedFlags();
  stream.Write(signature, sizeof signature);
  stream.Write(&descriptor_, sizeof descriptor_);
  if (descriptor_.PackedFlags & kGlobalTableFlag) globalColors_->SaveToStream(stream);
}

bool StartsWithGIF(const char* bytes) {
  for (int i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(bytes[i])) != kSignature[i]) return false;
  return true;
}

void TGIFHeader::LoadFromStream(platform::TStream& stream) {
  const std::int64_t start = stream.Position();
  char signature[6];
  ReadExact(stream, signature, sizeof signature);
  if (!StartsWithGIF(signature)) {
    // Some files carry a few bytes before the signature.
    stream.SetPosition(start + 4);
    ReadExact(stream, signature, sizeof signature);
    if (!StartsWithGIF(signature)) RaiseGifError(messages::kInvalidSignature);
  }
  ReadExact(stream, &descriptor_, sizeof descriptor_);
  if (descriptor_.PackedFlags & kGlobalTableFlag)
    globalColors_->LoadFromStream(stream, 2 << (descriptor_.PackedFlags & kTableSizeMask));
  else
    globalColors_->Reset();
}

}  // namespace gif
