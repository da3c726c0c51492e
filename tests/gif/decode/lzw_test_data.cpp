/*
 * Test helpers that make the LZW decoder's inputs and run it. RunDecode feeds bytes through a
 * TestStream and collects the pixels, the warnings in order, any GIFException message and the
 * final position. The stream hands bytes out whole, three at a time, or while claiming 40 bytes
 * more than it holds. CodeStream packs codes and tracks the code width and the next free entry as
 * a decoder would, and ImageData cuts the packed bytes into sub-blocks. Expected data comes from
 * giflib or from EncodeLzw, and the damage and random generators draw only from the caller's
 * mt19937, so each seed repeats.
 */
#include "lzw_test_data.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

#include "gif/model/gif_exception.h"

namespace gif::decode_testing {

namespace {

// A stream over a byte vector; its kind decides how it hands bytes out.
class TestStream : public platform::TStream {
 public:
  // Holds a reference, so the vector must outlive the stream, as RunDecode's data parameter does.
  TestStream(const Bytes& bytes, StreamKind kind) : bytes_(bytes), kind_(kind) {}

  std::int64_t Read(void* buffer, std::int64_t count) override {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    // A non-positive count, or a position at or past the real end, reads nothing. An oversized
    // stream also stops at the real end, so 40 of the bytes its Size promises never arrive.
    if (count <= 0 || position_ >= size) return 0;
    std::int64_t n = std::min(count, size - position_);
    // A chunky stream hands out at most 3 bytes per call, so a decoder that expects one Read to
    // fill its request gets less.
    if (kind_ == StreamKind::kChunky) n = std::min<std::int64_t>(n, 3);
    std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
  }
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  // Positions are not clamped. Counting from the end, an oversized stream includes its 40 phantom
  // bytes.
  std::int64_t Seek(std::int64_t offset, platform::TSeekOrigin origin) override {
    switch (origin) {
      case platform::soBeginning: position_ = offset; break;
      case platform::soCurrent: position_ += offset; break;
      case platform::soEnd: position_ = Size() + offset; break;
    }
    return position_;
  }
  std::int64_t Size() override {
    return static_cast<std::int64_t>(bytes_.size()) + (kind_ == StreamKind::kOversized ? 40 : 0);
  }

 private:
  const Bytes& bytes_;
  StreamKind kind_;
  std::int64_t position_ = 0;
};

struct MemoryReader {
  const Bytes* bytes;
  std::size_t position;
};

// giflib's read callback copies up to count bytes, fewer near the end. The position never passes
// the vector's size, so the subtraction cannot wrap.
int ReadFromMemory(GifFileType* file, GifByteType* buffer, int count) {
  auto* reader = static_cast<MemoryReader*>(file->UserData);
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(count), reader->bytes->size() - reader->position);
  std::memcpy(buffer, reader->bytes->data() + reader->position, n);
  reader->position += n;
  return static_cast<int>(n);
}

int WriteToMemory(GifFileType* file, const GifByteType* buffer, int count) {
  auto* bytes = static_cast<Bytes*>(file->UserData);
  bytes->insert(bytes->end(), buffer, buffer + count);
  return count;
}

// Turns a giflib failure into std::runtime_error naming the call, so building a corpus stops
// there.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("giflib: ") + what);
}

int Uniform(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

}  // namespace

// Presets every pixel to the fill so unwritten pixels stay visible; negative sizes count as 0
// (width 5, height −2 gives no pixels). Only GIFException is caught. The position is read whether
// or not one was thrown, and size keeps the real byte count rather than Size().
Outcome RunDecode(DecodeFunction decode, const Bytes& data, const Shape& shape, StreamKind kind) {
  Outcome outcome;
  const auto count = static_cast<std::size_t>(std::max(0, shape.width)) *
                     static_cast<std::size_t>(std::max(0, shape.height));
  outcome.pixels.assign(count, shape.fill);
  TestStream stream(data, kind);
  const DecodeTarget target{outcome.pixels.data(), shape.width, shape.height, shape.interlaced};
  try {
    decode(stream, target, [&](const char* message) { outcome.warnings.emplace_back(message); });
  } catch (const GIFException& e) {
    outcome.error = e.Message();
  }
  outcome.position = stream.Position();
  outcome.size = static_cast<std::int64_t>(data.size());
  return outcome;
}

// For minimum code size 2: clear code 4, codes 3 bits wide, the width grows at limit 8, and the
// first free entry is 6.
CodeStream::CodeStream(int minCodeSize)
    : clear_(1 << minCodeSize),
      minCodeSize_(minCodeSize),
      width_(minCodeSize + 1),
      limit_(2 << minCodeSize),
      nextFree_(clear_ + 2) {}

// Writes the code in the current width, then updates the table as a decoder would. A clear resets
// the width, limit and NextFree, and the end code changes nothing. The first code after a clear
// defines no entry. For size 2, clear, 1, 2 takes NextFree to 7, and 7 takes it to 8, which equals
// the limit, so the width becomes 4. Past 4095 no entry is added and the width stays 12.
CodeStream& CodeStream::Add(int code) {
  AddRaw(code, width_);
  if (code == clear_) {
    width_ = minCodeSize_ + 1;
    limit_ = 2 * clear_;
    nextFree_ = clear_ + 2;
    firstAfterClear_ = true;
  } else if (code == clear_ + 1) {
  } else if (firstAfterClear_) {
    firstAfterClear_ = false;
  } else if (nextFree_ <= 4095) {
    ++nextFree_;
    if (nextFree_ >= limit_ && limit_ <= 4095) {
      limit_ *= 2;
      ++width_;
    }
  }
  return *this;
}

CodeStream& CodeStream::Add(std::initializer_list<int> codes) {
  for (int code : codes) Add(code);
  return *this;
}

// Packs the bits least significant first, starting a new byte every 8 bits, without touching the
// table state. Code 4 then code 1, both 3 bits wide, give 0x0C.
CodeStream& CodeStream::AddRaw(int code, int width) {
  for (int bit = 0; bit < width; ++bit, ++bitCount_) {
    if (bitCount_ % 8 == 0) bytes_.push_back(0);
    if ((code >> bit) & 1) bytes_.back() |= static_cast<std::uint8_t>(1 << (bitCount_ % 8));
  }
  return *this;
}

Bytes CodeStream::Packed() const { return bytes_; }

// Writes the minimum code size, then the packed bytes in sub-blocks of at most blockSize, each
// behind its length. For bytes a to e with blockSize 2 this gives 2 a b, 2 c d, 1 e, then 0 when
// terminator is set.
Bytes ImageData(int minCodeSize, const Bytes& packed, int blockSize, bool terminator) {
  Bytes data{static_cast<std::uint8_t>(minCodeSize)};
  for (std::size_t at = 0; at < packed.size(); at += static_cast<std::size_t>(blockSize)) {
    const std::size_t n = std::min(packed.size() - at, static_cast<std::size_t>(blockSize));
    data.push_back(static_cast<std::uint8_t>(n));
    data.insert(data.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                packed.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  if (terminator) data.push_back(0);
  return data;
}

Picture NoisePicture(std::int32_t width, std::int32_t height, int bits, std::mt19937& random) {
  Picture picture{width, height, bits, Bytes(static_cast<std::size_t>(width) * height)};
  for (auto& pixel : picture.pixels) pixel = static_cast<std::uint8_t>(Uniform(random, 0, (1 << bits) - 1));
  return picture;
}

Picture DesktopPicture(std::int32_t width, std::int32_t height, int bits, std::mt19937& random) {
  Picture picture{width, height, bits, Bytes(static_cast<std::size_t>(width) * height)};
  const int colors = 1 << bits;
  const int background = Uniform(random, 0, colors - 1);
  std::fill(picture.pixels.begin(), picture.pixels.end(), static_cast<std::uint8_t>(background));
  auto at = [&](std::int32_t x, std::int32_t y) -> std::uint8_t& {
    return picture.pixels[static_cast<std::size_t>(y) * width + x];
  };
  // Windows: flat rectangles with a border and a gradient title bar.
  const int windows = std::max(1, width * height / 40000);
  // One window per 40000 pixels, at least one, so 300×200 gives 1. The corners are random and the
  // far edges are clipped to the picture.
  for (int w = 0; w < windows; ++w) {
    const int x0 = Uniform(random, 0, width - 1), y0 = Uniform(random, 0, height - 1);
    const int x1 = std::min(width, x0 + Uniform(random, 1, std::max(1, width / 2)));
    const int y1 = std::min(height, y0 + Uniform(random, 1, std::max(1, height / 2)));
    const int face = Uniform(random, 0, colors - 1), border = Uniform(random, 0, colors - 1);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const bool edge = x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1;
        const bool title = y < y0 + 12;
        at(x, y) = static_cast<std::uint8_t>(
            edge ? border : title ? (face + (x - x0) * colors / std::max(1, x1 - x0)) % colors : face);
      }
    }
    // Text: short runs of glyph-like 5×7 patterns on the face.
    const int ink = Uniform(random, 0, colors - 1);
    for (int line = y0 + 16; line + 7 < y1; line += 10) {
      for (int x = x0 + 4; x + 5 < x1 - 4; x += 6) {
        if (Uniform(random, 0, 7) == 0) continue;
        const unsigned glyph = static_cast<unsigned>(Uniform(random, 0, 0x7FFFFFFF));
        for (int gy = 0; gy < 7; ++gy) {
          for (int gx = 0; gx < 5; ++gx) {
            if ((glyph >> ((gy * 5 + gx) % 31)) & 1) at(x + gx, line + gy) = static_cast<std::uint8_t>(ink);
          }
        }
      }
    }
  }
  return picture;
}

// Writes a one-image file through WriteToMemory. Rows go in the order the file stores them, pass
// by pass when interlaced.
Bytes EncodeWithGiflib(const Picture& picture, bool interlaced) {
  Bytes file;
  int error = 0;
  GifFileType* gif = EGifOpen(&file, WriteToMemory, &error);
  Check(gif != nullptr, "EGifOpen");
  ColorMapObject* colors = GifMakeMapObject(1 << picture.bits, nullptr);
  for (int i = 0; i < colors->ColorCount; ++i) {
    colors->Colors[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(i * 7),
                         static_cast<GifByteType>(255 - i)};
  }
  bool ok = EGifPutScreenDesc(gif, picture.width, picture.height, picture.bits, 0, colors) ==
                GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, interlaced, nullptr) ==
                GIF_OK;
  auto putRow = [&](std::int32_t row) {
    auto* line = const_cast<GifPixelType*>(picture.pixels.data()) + std::size_t(row) * picture.width;
    ok = ok && EGifPutLine(gif, line, picture.width) == GIF_OK;
  };
  if (interlaced) {
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (std::int32_t row = kStart[pass]; row < picture.height; row += kStep[pass]) putRow(row);
    }
  } else {
    for (std::int32_t row = 0; row < picture.height; ++row) putRow(row);
  }
  // The file is closed even after a failure, and ok is checked only after the palette is freed, so
  // a failing encode still releases both.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(colors);
  Check(ok, "encoding");
  return file;
}

// Expects the layout EncodeWithGiflib writes: 13 bytes of header and screen descriptor, the
// 3·2^bits palette, then a 10-byte image descriptor. With bits 1 the descriptor is at 19 and the
// data starts at 29. The walk hops over sub-blocks to the zero terminator and includes it.
Bytes ImageDataOfGiflibFile(const Bytes& file, int bits) {
  const std::size_t descriptor = 13 + 3 * (std::size_t{1} << bits);
  Check(file.size() > descriptor + 10 && file[descriptor] == 0x2C, "image descriptor expected");
  std::size_t at = descriptor + 10;
  const std::size_t start = at++;
  while (at < file.size() && file[at] != 0) at += file[at] + 1u;
  Check(at < file.size(), "terminator expected");
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(start),
               file.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

Bytes DecodeWithGiflib(const Bytes& file) {
  MemoryReader reader{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  Check(gif != nullptr, "DGifOpen");
  // Only a file with exactly one image counts as decoded. The file is closed before Check, so a
  // failure still frees it.
  const bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1;
  Bytes pixels;
  if (ok) {
    const SavedImage& image = gif->SavedImages[0];
    pixels.assign(image.RasterBits,
                  image.RasterBits + std::size_t(image.ImageDesc.Width) * image.ImageDesc.Height);
  }
  DGifCloseFile(gif, &error);
  Check(ok, "DGifSlurp");
  return pixels;
}

// Greedy LZW: the current string grows while the pair (prefix code, pixel) is in the table.
// Otherwise the prefix is sent and the pair becomes entry nextCode. Pixels must lie below the
// clear code. For size 2 and pixels 1 1 1, it sends 1 and defines 6 = {1,1}, then finds {1,1}, so
// the codes are clear, 1, 6, end.
Bytes EncodeLzw(const Bytes& pixels, int minCodeSize, bool clearWhenFull) {
  CodeStream codes(minCodeSize);
  std::map<std::pair<int, int>, int> table;  // (prefix code, pixel) -> code
  int nextCode = codes.End() + 1;
  codes.Add(codes.Clear());
  int current = -1;
  for (const std::uint8_t pixel : pixels) {
    if (current < 0) {
      current = pixel;
      continue;
    }
    const auto found = table.find({current, pixel});
    if (found != table.end()) {
      current = found->second;
      continue;
    }
    codes.Add(current);
    // With 4096 entries defined, nothing more is added. clearWhenFull sends a clear code and
    // empties the table; otherwise the codes stay 12 bits wide.
    if (nextCode < 4096) {
      table[{current, pixel}] = nextCode++;
    } else if (clearWhenFull) {
      codes.Add(codes.Clear());
      table.clear();
      nextCode = codes.End() + 1;
    }
    current = pixel;
  }
  if (current >= 0) codes.Add(current);
  codes.Add(codes.End());
  return ImageData(minCodeSize, codes.Packed());
}

Bytes Truncated(const Bytes& data, std::mt19937& random) {
  return Bytes(data.begin(), data.begin() + Uniform(random, 0, static_cast<int>(data.size())));
}

// Makes 1 to 4 flips at random places; the same bit can be hit twice and so restored.
Bytes BitFlipped(const Bytes& data, std::mt19937& random) {
  Bytes copy = data;
  const int flips = Uniform(random, 1, 4);
  for (int i = 0; i < flips && !copy.empty(); ++i) {
    const auto at = static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(copy.size()) - 1));
    copy[at] ^= static_cast<std::uint8_t>(1 << Uniform(random, 0, 7));
  }
  return copy;
}

// Gathers the code bytes up to a zero length or the end, shortening a length that runs past the
// data, and drops anything after the terminator. It then recuts them: 3 cuts in 10 are 1 to 3
// bytes, the rest up to 255. Empty data gets minimum code size 8, and a terminator follows 3 times
// in 4.
Bytes Reblocked(const Bytes& data, std::mt19937& random) {
  // Gather the code bytes, then cut them again.
  Bytes codes;
  std::size_t at = 1;
  while (at < data.size() && data[at] != 0) {
    const std::size_t n = std::min<std::size_t>(data[at], data.size() - at - 1);
    codes.insert(codes.end(), data.begin() + static_cast<std::ptrdiff_t>(at + 1),
                 data.begin() + static_cast<std::ptrdiff_t>(at + 1 + n));
    at += n + 1;
  }
  Bytes result{data.empty() ? std::uint8_t{8} : data[0]};
  for (std::size_t i = 0; i < codes.size();) {
    const int pick = Uniform(random, 0, 9);
    const std::size_t n = std::min<std::size_t>(
        codes.size() - i, pick < 3 ? pick + 1 : static_cast<std::size_t>(Uniform(random, 1, 255)));
    result.push_back(static_cast<std::uint8_t>(n));
    result.insert(result.end(), codes.begin() + static_cast<std::ptrdiff_t>(i),
                  codes.begin() + static_cast<std::ptrdiff_t>(i + n));
    i += n;
  }
  if (Uniform(random, 0, 3) != 0) result.push_back(0);
  return result;
}

Bytes RandomCodeData(std::mt19937& random) {
  // The minimum code size is 0 to 11 once in 4 times, else 2 to 8. There are up to 60 or up to
  // 6000 codes, each cap equally likely.
  const int minCodeSize = Uniform(random, 0, 3) == 0 ? Uniform(random, 0, 11) : Uniform(random, 2, 8);
  CodeStream codes(minCodeSize);
  const int count = Uniform(random, 0, Uniform(random, 0, 1) ? 60 : 6000);
  // Per mille: clear codes, end codes, codes beyond NextFree. Some streams
  // have none of them, so that the table fills up on the regular road.
  const bool clean = Uniform(random, 0, 3) == 0;
  const int clears = clean ? 0 : Uniform(random, 0, 30);
  const int ends = clean ? 0 : 10;
  const int beyond = clean ? 0 : Uniform(random, 1, 40);
  if (clean) codes.Add(Uniform(random, 0, codes.Clear() - 1));
  for (int i = 0; i < count; ++i) {
    // top is the largest code the current width holds, so every code fits its width. NextFree is
    // clamped at 4096, so the highest existing entry picked is 4095.
    const int top = (1 << codes.Width()) - 1;
    const int nextFree = std::min(codes.NextFree(), 4096);
    // Out of 1000: first the clear, end and beyond-NextFree shares, then NextFree itself below 80.
    // Any fitting code comes below 100 for unclean streams, roots below 500, and codes under
    // NextFree otherwise.
    const int pick = Uniform(random, 0, 999);
    int code;
    if (pick < clears) code = codes.Clear();
    else if (pick < clears + ends) code = codes.End();
    else if (pick < clears + ends + beyond) code = std::min(top, nextFree + Uniform(random, 1, 5));
    else if (pick < 80) code = std::min(top, nextFree);
    else if (pick < 100 && !clean) code = Uniform(random, 0, top);
    else if (pick < 500) code = Uniform(random, 0, codes.Clear() - 1);
    else code = Uniform(random, 0, std::min(top, nextFree - 1));
    // Clean streams never send a clear or end code, so their table fills on its own; such a code
    // becomes 0.
    if (clean && (code == codes.Clear() || code == codes.End())) code = 0;
    codes.Add(code);
  }
  const int pick = Uniform(random, 0, 5);
  // Sub-blocks are 1, 2, or 3 to 20 bytes, each once in 6 times, and 255 bytes half the time. The
  // terminator is left off once in 5 times.
  const int blockSize = pick == 0 ? 1 : pick == 1 ? 2 : pick == 2 ? Uniform(random, 3, 20) : 255;
  return ImageData(minCodeSize, codes.Packed(), blockSize, Uniform(random, 0, 4) != 0);
}

Bytes RandomBytes(std::mt19937& random) {
  Bytes bytes(static_cast<std::size_t>(Uniform(random, 0, 700)));
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(Uniform(random, 0, 255));
  // Half of the non-empty inputs get a first byte, the minimum code size, of 0 to 12, instead of
  // any byte.
  if (!bytes.empty() && Uniform(random, 0, 1)) bytes[0] = static_cast<std::uint8_t>(Uniform(random, 0, 12));
  return bytes;
}

}  // namespace gif::decode_testing
