// Writing one frame: its extensions, then its image block (descriptor, own
// colour table, image data through the encoder the image's setting picks).
#include <memory>

#include "gif/encode/lzw_encoder.h"
#include "gif/encode/rle_encoder.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"

namespace gif {

namespace {

std::unique_ptr<TGIFEncoder> EncoderFor(DataEncoding encoding) {
  if (encoding == RunLength) return std::make_unique<TRLEEncoder>();
  return std::make_unique<TLZWEncoder>();
}

}  // namespace

void TGIFSubImage::SaveToStream(platform::TStream& stream) {
  extensionBlocks_->SaveToStream(stream);
  if (IsEmpty()) return;
  UpdateDescriptorFlags();
  stream.Write(&descriptor_, sizeof descriptor_);
  localColors_->SaveToStream(stream);

  std::int32_t bits = 0;
  std::int32_t colorLimit = 0;
  if (localColors_->EntryCount() > 0) {
    bits = localColors_->TableBits();
    colorLimit = localColors_->EntryCount();
  } else {
    bits = OwnerImage()->ScreenBits();
    colorLimit = 1 << bits;
  }
  const std::unique_ptr<TGIFEncoder> encoder = EncoderFor(OwnerImage()->Encoding());
  encoder->EncodeImage(stream, bits, ImageWidth(), ImageHeight(), IsInterlaced(), pixels_.get(),
                       colorLimit);
}

}  // namespace gif
