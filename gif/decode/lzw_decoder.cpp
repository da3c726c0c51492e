#include "gif/decode/lzw_decoder.h"

#include <memory>

#include "gif/decode/lzw_decoder_core.h"
#include "gif/model/gif_exception.h"
#include "gif/model/gif_messages.h"

namespace gif {

namespace {

// Codes are at most 12 bits wide, so the clear code of a larger minimum code
// size (4096 or more) would lie beyond the table.
constexpr int kLargestMinCodeSize = 11;
constexpr std::int32_t kLargestDimension = 65535;

}  // namespace

void DecodeImageData(platform::TStream& stream, const DecodeTarget& target,
                     const DecoderWarningSink& warn) {
  // Pixel offsets are held in 32 bits, which any GIF's 16-bit sizes fit.
  if (target.width < 0 || target.height < 0 || target.width > kLargestDimension ||
      target.height > kLargestDimension) {
    RaiseGifError(messages::kInvalidDimensions);
  }
  std::uint8_t minCodeSize = 0;
  if (stream.Read(&minCodeSize, 1) != 1) return;
  if (minCodeSize > kLargestMinCodeSize) {
    // Not decodable: the pixels keep their fill value, and the stream moves
    // past the image data so that the next block still loads.
    warn(messages::kMinCodeSizeTooLarge);
    lzw::SkipSubBlocks(stream);
    return;
  }
  lzw::PixelCursor cursor(target.pixels, target.width, target.height, target.interlaced);
  // About 45 KB of tables: one allocation per image, none per code or pixel.
  auto decoder = std::make_unique<lzw::LzwDecoder>(stream, warn, cursor, minCodeSize);
  decoder->FillImage();
  // One more request follows whatever way the pixels ended (in a well-formed
  // stream it reads the end code); an error met there replaces one met before.
  decoder->RequestOnceMore();
  if (decoder->Failure() != nullptr) RaiseGifError(decoder->Failure());
  // Surplus codes: the rest of the image data is skipped, so that the stream
  // stands after the terminator.
  if (!decoder->EndCodeMet()) decoder->Reader().SkipRest();
}

}  // namespace gif
