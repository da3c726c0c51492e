// How many pixels the frames of GIF bytes declare, counted before loading
// them, so that a harness can pass over inputs whose frames would need more
// memory than it wants to spend. The walk follows the reader's rules
// (signature at the start or 4 bytes in, fixed-size records, sub-block
// chains, zero-size frames taking the screen's size) and stops where the
// reader would stop reading frames.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>

namespace fuzzing {

class DeclaredPixelWalk {
 public:
  DeclaredPixelWalk(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint64_t Total() {
    if (!Header()) return 0;
    for (;;) {
      while (at_ < size_ && Byte(at_) == 0) ++at_;
      if (at_ >= size_) break;
      const int block = Byte(at_);
      if (block != 0x21 && block != 0x2C) break;  // the trailer, or a byte that ends the frames
      // A frame: its extensions, then an image block at whatever byte
      // follows them, unless that is the trailer, a zero or the end.
      while (at_ < size_ && Byte(at_) == 0x21)
        if (!Extension()) return total_;
      if (at_ >= size_) break;
      if (Byte(at_) != 0x3B && Byte(at_) != 0) ImageBlock();
    }
    return total_;
  }

 private:
  int Byte(std::size_t at) const { return at < size_ ? data_[at] : 0; }
  int Word(std::size_t at) const { return Byte(at) | (Byte(at + 1) << 8); }
  bool IsSignature(std::size_t at) const {
    return at + 6 <= size_ && std::toupper(Byte(at)) == 'G' && std::toupper(Byte(at + 1)) == 'I' &&
           std::toupper(Byte(at + 2)) == 'F';
  }

  bool Header() {
    if (IsSignature(0))
      at_ = 6;
    else if (IsSignature(4))
      at_ = 10;
    else
      return false;
    screenWidth_ = Word(at_);
    screenHeight_ = Word(at_ + 2);
    const int packed = Byte(at_ + 4);
    at_ += 7;
    if (packed & 0x80) at_ += 3u * (2u << (packed & 7));
    return true;
  }

  void SubBlocks() {
    while (at_ < size_) {
      const int length = Byte(at_++);
      if (length == 0) return;
      at_ += static_cast<std::size_t>(length);
    }
  }

  bool Extension() {
    const int label = Byte(at_ + 1);
    at_ += 2;
    switch (label) {
      case 0xF9: at_ += 6; return true;  // a fixed record, no chain
      case 0x01: at_ += 13; break;
      case 0xFE: break;
      case 0xFF: {
        const int blockSize = Byte(at_++);
        if (blockSize < 10) return false;
        at_ += static_cast<std::size_t>(blockSize);
        break;
      }
      default: return false;
    }
    SubBlocks();
    return true;
  }

  void ImageBlock() {
    std::uint64_t width = static_cast<std::uint64_t>(Word(at_ + 5));
    std::uint64_t height = static_cast<std::uint64_t>(Word(at_ + 7));
    if (width == 0 || height == 0) {
      width = static_cast<std::uint64_t>(screenWidth_);
      height = static_cast<std::uint64_t>(screenHeight_);
    }
    total_ += width * height;
    const int flags = Byte(at_ + 9);
    at_ += 10;
    if (flags & 0x80) at_ += 3u * (2u << (flags & 7));
    ++at_;  // the minimum code size
    SubBlocks();
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  std::uint64_t total_ = 0;
};

inline std::uint64_t DeclaredPixels(const std::uint8_t* data, std::size_t size) {
  return DeclaredPixelWalk(data, size).Total();
}

}  // namespace fuzzing
