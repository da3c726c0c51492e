// The reading side of the document: frames, their extensions and their
// image blocks, block by block.
#include <cstring>
#include <memory>

#include "gif/decode/lzw_decoder.h"
#include "gif/model/gif_exception.h"
#include "gif/model/gif_image.h"
#include "gif/model/gif_messages.h"
#include "gif/model/progress.h"
#include "gif/model/stream_helpers.h"
#include "gif/model/sub_image.h"

namespace gif {

namespace {

// Reads bytes until one is not a 0x00 filler; false at the end of the stream.
bool NextBlockByte(platform::TStream& stream, std::uint8_t& byte) {
  do {
    if (stream.Read(&byte, 1) != 1) return false;
  } while (byte == 0);
  return true;
}

void StepBack(platform::TStream& stream) { stream.Seek(-1, platform::soCurrent); }

}  // namespace

void TGIFImageList::LoadFromStream(platform::TStream& stream, platform::TObject* parent) {
  auto* image = static_cast<TGIFImage*>(parent);
  std::uint8_t byte = 0;
  if (!NextBlockByte(stream, byte)) return;
  while (byte != kTrailer) {
    StepBack(stream);
    if (byte != kExtensionIntroducer && byte != kImageSeparator) {
      NotifyWarning(1, messages::kUnknownBlockType);
      return;
    }
    auto frame = std::make_unique<TGIFSubImage>(image);
    frame->LoadFromStream(stream);
    Append(frame.release());
    ReportProgress(*image, this, platform::MulDiv(static_cast<std::int32_t>(stream.Position()), 100,
                                                  static_cast<std::int32_t>(stream.Size())),
                   RedrawWhileLoading, messages::kLoading);
    if (!NextBlockByte(stream, byte)) return;
  }
  StepBack(stream);
}

void TGIFSubImage::LoadFromStream(platform::TStream& stream) {
  Reset();
  extensionBlocks_->LoadFromStream(stream, this);
  std::uint8_t byte = 0;
  if (stream.Read(&byte, 1) != 1) return;
  StepBack(stream);
  if (byte == kTrailer || byte == 0) return;
  ReadExact(stream, &descriptor_, sizeof descriptor_);
  if (descriptor_.ImageWidth == 0 || descriptor_.ImageHeight == 0) {
    // Both take the logical screen's size, stored as the rest of the
    // descriptor is: placing the frame through its setters would grow the
    // screen by the frame's offset before the width is read from it (and
    // could fail against a wider frame read before).
    descriptor_.ImageWidth = static_cast<std::uint16_t>(OwnerImage()->GetWidth());
    descriptor_.ImageHeight = static_cast<std::uint16_t>(OwnerImage()->GetHeight());
    NotifyWarning(1, messages::kImageExceedsScreen);
  }
  if (descriptor_.DescriptorFlags & kLocalTableFlag)
    localColors_->LoadFromStream(stream, 2 << (descriptor_.DescriptorFlags & kTableSizeMask));
  ReadImageData(stream);
  if (RedrawWhileLoading) RenderedBitmap();
}

void TGIFSubImage::ReadImageData(platform::TStream& stream) {
  AllocatePixels();
  const std::uint8_t fill =
      (isTransparent_ && controlExtension_ != nullptr) ? controlExtension_->TransparentColorIndex() : 0;
  if (fill != 0 && pixels_) std::memset(pixels_.get(), fill, pixelBufferSize_);
  const DecodeTarget target{pixels_.get(), ImageWidth(), ImageHeight(), IsInterlaced()};
  DecodeImageData(stream, target, [this](const char* message) { NotifyWarning(1, message); });
}

void TGIFExtensionList::LoadFromStream(platform::TStream& stream, platform::TObject* parent) {
  auto* frame = static_cast<TGIFSubImage*>(parent);
  std::uint8_t byte = 0;
  if (stream.Read(&byte, 1) != 1) return;
  while (byte != kImageSeparator && byte != kTrailer) {
    if (byte != kExtensionIntroducer) {
      NotifyWarning(1, messages::kInvalidIntroducer);
      StepBack(stream);
      return;
    }
    const TGIFExtensionClass* extensionClass = TGIFExtension::ResolveClass(stream);
    std::unique_ptr<TGIFExtension> extension =
        extensionClass != nullptr ? extensionClass->Create(frame) : nullptr;
    if (!extension) RaiseGifError(messages::kUnknownExtension);
    StepBack(stream);
    extension->LoadFromStream(stream);
    Append(extension.release());
    if (stream.Read(&byte, 1) != 1) return;
  }
  StepBack(stream);
}

}  // namespace gif
