#include "gif/decode/lzw_code_reader.h"

#include "gif/model/gif_messages.h"

namespace gif::lzw {

void SkipSubBlocks(platform::TStream& stream) {
  // Reading (not seeking) keeps the position inside the stream whatever the
  // length bytes claim.
  std::uint8_t skipped[255];
  std::uint8_t length = 0;
  while (stream.Read(&length, 1) == 1 && length != 0) {
    for (std::int64_t left = length, got = 1; left > 0 && got > 0; left -= got) {
      got = stream.Read(skipped, left);
    }
  }
}

CodeReader::CodeReader(platform::TStream& stream, const DecoderWarningSink& warn, int clearCode)
    : stream_(stream),
      warn_(warn),
      clearCode_(clearCode),
      bytesLeft_(stream.Size() - stream.Position()) {}

int CodeReader::ReadCodeAtBlockEnd(int width) {
  if (StartPending) {
    StartPending = false;
    return clearCode_;
  }
  // The code is not wholly inside the held bits.
  if (TerminatorSeen) {
    if (BitPos >= BitLimit) warn_(messages::kBitBufferUnderRun);
    return kBitsRanOut;
  }
  CodeBytes[0] = CodeBytes[BytesHeld - 2];
  CodeBytes[1] = CodeBytes[BytesHeld - 1];
  std::uint8_t length = 0;
  if (stream_.Read(&length, 1) != 1) return kBitsRanOut;
  --bytesLeft_;
  int count = length;
  if (count == 0) {
    TerminatorSeen = true;
  } else {
    if (bytesLeft_ < count) {
      warn_(messages::kPrematureEnd);
      count = bytesLeft_ > 0 ? static_cast<int>(bytesLeft_) : 0;
    }
    const std::int64_t got = stream_.Read(CodeBytes + 2, count);
    bytesLeft_ -= got;
    if (got < count) return kReadFailed;
  }
  BytesHeld = count + 2;
  BitPos = BitPos - BitLimit + 16;
  BitLimit = 8 * BytesHeld;
  // The padding after the held bytes is 0, so a read that starts inside
  // them sees 0 beyond.
  const int code = (BitPos >> 3) < kHeldBytes ? Extract(CodeBytes, BitPos, (1 << width) - 1) : 0;
  BitPos += width;
  return code;
}

void CodeReader::SkipRest() {
  if (!TerminatorSeen) SkipSubBlocks(stream_);
}

}  // namespace gif::lzw
