/*
 * Builds GIF test files one piece at a time as byte vectors: a screen header with an optional
 * global table, image blocks whose pixels go through the project's own LZW encoder, and comment
 * and graphic control extensions. Each function returns one self-contained piece. Tests join the
 * pieces in file order and can leave some out or put stray bytes between them to make damaged
 * files.
 */
#include "support/gif_bytes.h"

#include <algorithm>

#include "gif/encode/lzw_encoder.h"

namespace testing_support {

namespace {

// Writes the low 16 bits little-endian, as GIF stores every word: 300 gives 0x2C then 0x01.
void PutWord(Bytes& bytes, int value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Entry i gets (i, 2i, 3i) cut to 8 bits, so with bits 8 entry 100 is (100, 200, 44).
void PutTable(Bytes& bytes, int bits) {
  for (int i = 0; i < (1 << bits); ++i)
    for (int k = 1; k <= 3; ++k) bytes.push_back(static_cast<std::uint8_t>(i * k));
}

}  // namespace

Bytes ScreenBytes(int width, int height, int globalBits) {
  Bytes bytes = AsciiBytes("GIF89a");
  PutWord(bytes, width);
  PutWord(bytes, height);
  // 0xF0 sets the global table flag and colour resolution 7, and the low three bits hold bits - 1.
  // Without a table only the resolution 0x70 remains. For example, bits 1 gives 0xF1 followed by a
  // 2-entry table.
  bytes.push_back(globalBits > 0 ? static_cast<std::uint8_t>(0xF0 | (globalBits - 1)) : 0x70);
  bytes.push_back(0);  // background
  bytes.push_back(0);  // aspect
  if (globalBits > 0) PutTable(bytes, globalBits);
  return bytes;
}

Bytes ImageBlockBytes(int left, int top, int width, int height, std::uint8_t flags,
                      const Bytes& pixels, int bits, int localBits) {
  Bytes bytes = {0x2C};
  for (int value : {left, top, width, height}) PutWord(bytes, value);
  // A local table overrides the caller's table bits: 0x78 keeps the interlace, sort and reserved
  // bits, 0x80 sets the table flag, and the size field becomes localBits - 1.
  if (localBits > 0) flags = static_cast<std::uint8_t>((flags & 0x78) | 0x80 | (localBits - 1));
  bytes.push_back(flags);
  if (localBits > 0) PutTable(bytes, localBits);
  platform::TMemoryStream data;
  gif::TLZWEncoder encoder;
  encoder.EncodeImage(data, bits, width, height, false, pixels.data(), 256);
  const Bytes encoded = BytesOf(data);
  bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  return bytes;
}

Bytes CommentBytes(const std::string& text) {
  Bytes bytes = {0x21, 0xFE};
  // Text goes in data sub-blocks of at most 255 bytes, ended by a zero length. Three hundred
  // characters give a 255 block, a 45 block and the terminator; empty text gives only the
  // terminator.
  for (std::size_t at = 0; at < text.size(); at += 255) {
    const std::size_t count = std::min<std::size_t>(255, text.size() - at);
    bytes.push_back(static_cast<std::uint8_t>(count));
    bytes.insert(bytes.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                 text.begin() + static_cast<std::ptrdiff_t>(at + count));
  }
  bytes.push_back(0);
  return bytes;
}

Bytes ControlBytes(int disposal, int delay, int transparentIndex) {
  // After block size 4, the packed byte puts disposal in bits 2 to 4 and the transparency flag in
  // bit 0: disposal 2 with index 1 gives 0x09.
  Bytes bytes = {0x21, 0xF9, 0x04,
                 static_cast<std::uint8_t>((disposal << 2) | (transparentIndex >= 0 ? 1 : 0))};
  PutWord(bytes, delay);
  bytes.push_back(static_cast<std::uint8_t>(transparentIndex >= 0 ? transparentIndex : 0));
  bytes.push_back(0);
  return bytes;
}

}  // namespace testing_support
