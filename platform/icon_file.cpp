/*
 * Reads an icon file from a stream into checked image descriptions and writes such descriptions
 * back as a file. ReadIconFile checks the 6-byte header and each 16-byte directory entry and reads
 * everything up to the furthest image end into one byte buffer that all images share. It then has
 * ParseImage check each image's info header, and works out each image's length from the offsets
 * and strides of IconImage. WriteIconFile rebuilds the header and directory from each image's own
 * fields and places the images end to end right after the directory. The directory's width, height
 * and colour fields are ignored on reading; only each entry's byte count and offset are used.
 */
#include "platform/icon_file.h"

#include <algorithm>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/little_endian.h"

namespace platform::ico {

namespace {

constexpr std::size_t kFileHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
// An image whose bytes start with this signature is PNG-compressed rather than a bitmap, and
// ParseImage rejects it with its own error.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

void Check(bool condition) {
  if (!condition) RaiseInvalidIcon();
}

bool ValidDepth(std::uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

// Checks the image that lies at offset in bytes, size bytes long.
IconImage ParseImage(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes,
                     std::size_t offset, std::size_t size) {
  // The caller has already checked that offset plus size lies inside the buffer, so every read
  // below that stays within size is in bounds.
  const std::uint8_t* p = bytes->data() + offset;
  // This test comes before the header size check, so a PNG image raises the PNG error rather than
  // the generic invalid-icon error.
  if (size >= sizeof kPngSignature && std::memcmp(p, kPngSignature, sizeof kPngSignature) == 0)
    RaisePngIcon();
  Check(size >= kInfoHeaderSize);
  IconImage image;
  image.bytes = bytes;
  image.offset = offset;
  image.headerSize = U32(p);
  // 40, 108 and 124 are the sizes of BITMAPINFOHEADER and of its V4 and V5 extensions; a larger
  // header only moves the colour table further on.
  Check(image.headerSize == 40 || image.headerSize == 108 || image.headerSize == 124);
  const auto width = static_cast<std::int32_t>(U32(p + 4));
  const auto doubleHeight = static_cast<std::int32_t>(U32(p + 8));
  Check(width >= 1 && width <= kMaxSide);
  // The header's height counts the colour rows and the mask rows together, so it must be even; for
  // example, 64 gives a picture height of 32.
  Check(doubleHeight >= 2 && doubleHeight % 2 == 0 && doubleHeight / 2 <= kMaxSide);
  image.width = width;
  image.height = doubleHeight / 2;
  Check(U16(p + 12) == 1);  // planes
  image.bitCount = U16(p + 14);
  Check(ValidDepth(image.bitCount));
  Check(U32(p + 16) == 0);  // uncompressed
  const std::uint32_t colorsUsed = U32(p + 32);
  if (image.bitCount <= 8) {
    // For example, a 4-bit image has limit 16, and a colorsUsed of 0 means a full table of 16
    // entries.
    const std::uint32_t limit = 1u << image.bitCount;
    Check(colorsUsed <= limit);
    image.colorCount = colorsUsed != 0 ? colorsUsed : limit;
  } else {
    Check(colorsUsed <= 256);  // an optional table, skipped
    // The table is kept in colorCount so that ColorOffset skips over it.
    image.colorCount = colorsUsed;
  }
  // Every factor is small (sides of at most 256), so nothing overflows.
  image.length = image.MaskOffset() + image.MaskStride() * image.height;
  Check(image.length <= size);
  return image;
}

}  // namespace

std::vector<IconImage> ReadIconFile(TStream& stream) {
  const std::int64_t start = stream.Position();
  // Directory offsets count from the start of the file, which is the stream's current position, so
  // every bound is checked against the bytes left from there.
  const std::int64_t available = stream.Size() - start;
  Check(available >= static_cast<std::int64_t>(kFileHeaderSize));
  std::uint8_t header[kFileHeaderSize];
  stream.ReadBuffer(header, sizeof header);
  Check(U16(header) == 0 && U16(header + 2) == 1);
  const std::size_t count = U16(header + 4);
  Check(count >= 1);
  // count is at most 65535, so directoryEnd is at most 6 + 65535×16 and cannot overflow.
  const std::size_t directoryEnd = kFileHeaderSize + count * kEntrySize;
  Check(static_cast<std::int64_t>(directoryEnd) <= available);
  std::vector<std::uint8_t> directory(count * kEntrySize);
  stream.ReadBuffer(directory.data(), static_cast<std::int64_t>(directory.size()));
  std::uint64_t end = directoryEnd;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = directory.data() + i * kEntrySize;
    const std::uint64_t size = U32(entry + 8);
    const std::uint64_t offset = U32(entry + 12);
    // Both values are 32-bit numbers held in 64 bits, so offset + size cannot wrap around.
    Check(offset >= directoryEnd && offset + size <= static_cast<std::uint64_t>(available));
    end = std::max(end, offset + size);
  }
  // The buffer runs to the furthest image end, and the header and directory are copied to its
  // front. Index i in the buffer is therefore file offset i, and the stream ends up after the last
  // image.
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(end);
  std::memcpy(bytes->data(), header, sizeof header);
  std::memcpy(bytes->data() + kFileHeaderSize, directory.data(), directory.size());
  stream.ReadBuffer(bytes->data() + directoryEnd, static_cast<std::int64_t>(end - directoryEnd));
  std::vector<IconImage> images;
  images.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = directory.data() + i * kEntrySize;
    // ParseImage takes the offset (entry bytes 12–15) before the size (bytes 8–11).
    images.push_back(ParseImage(bytes, U32(entry + 12), U32(entry + 8)));
  }
  return images;
}

void WriteIconFile(TStream& stream, const std::vector<IconImage>& images) {
  std::vector<std::uint8_t> head;
  Put16(head, 0);
  Put16(head, 1);
  Put16(head, static_cast<std::uint32_t>(images.size()));
  // The first image goes right after the directory, and each later offset adds the length of the
  // image before it.
  std::size_t offset = kFileHeaderSize + images.size() * kEntrySize;
  for (const IconImage& image : images) {
    // The byte cannot hold 256, which kMaxSide allows, so 256 is written as 0.
    head.push_back(static_cast<std::uint8_t>(image.width < 256 ? image.width : 0));
    head.push_back(static_cast<std::uint8_t>(image.height < 256 ? image.height : 0));
    // A colour count is written only for depths below 8; for 8 bits and more it is written as 0,
    // because 256 entries do not fit in a byte.
    head.push_back(static_cast<std::uint8_t>(image.bitCount < 8 ? image.colorCount : 0));
    head.push_back(0);
    Put16(head, 1);
    Put16(head, image.bitCount);
    Put32(head, static_cast<std::uint32_t>(image.length));
    Put32(head, static_cast<std::uint32_t>(offset));
    offset += image.length;
  }
  stream.WriteBuffer(head.data(), static_cast<std::int64_t>(head.size()));
  // The images are written in directory order, so each one lands at the offset its entry gives.
  for (const IconImage& image : images)
    stream.WriteBuffer(image.Data(), static_cast<std::int64_t>(image.length));
}

}  // namespace platform::ico
