/*
 * Reads a BMP file image from a stream into a new device-independent bitmap object, and writes a
 * bitmap object back as one. ReadBmp reads the 14-byte file header, ReadInfoHeader fills a Header,
 * and Validate checks every size before anything is allocated. ReadColorTable then takes the table
 * up to where the pixels begin, and the rows are copied straight into the new object's memory
 * while a guard holds it. WriteBmp builds both headers, the masks and the table in one buffer,
 * then writes the rows bottom-up.
 */
#include "platform/bmp_format.h"

#include <bit>
#include <cstring>
#include <vector>

#include "platform/exceptions.h"
#include "platform/bmp_headers.h"
#include "platform/little_endian.h"

namespace platform::gdi {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::int64_t kFileHeaderSize = 14;
// Pixel memory beyond this is taken as a damaged header, not a picture.
constexpr std::int64_t kMaxPixelBytes = std::int64_t{1} << 30;

// Fields gathered from both headers, held in 64 bits so that stride times height cannot overflow.
struct Header {
  std::int64_t start = 0;       // stream position of the file header
  std::uint32_t fileSize = 0;   // bfSize
  std::uint32_t pixelOffset = 0;  // bfOffBits
  std::uint32_t infoSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;      // positive; topDown tells the order
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colorsUsed = 0;
  std::array<std::uint32_t, 3> masks{};
};

// Every failed condition raises EInvalidGraphic through RaiseInvalidBitmap.
void Check(bool condition) {
  if (!condition) RaiseInvalidBitmap();
}

// A colour mask must be one run of set bits inside the pixel.
bool ValidMask(std::uint32_t mask, int bits) {
  // A zero mask is allowed for one channel; Validate rejects the case where all three are zero.
  if (mask == 0) return true;
  if (bits == 16 && mask > 0xFFFF) return false;
  // Shifting away the trailing zeros leaves 2^k-1 for a single run, and then run & (run+1) is 0.
  // For example, 0x07E0 gives 0x3F, and 0x3F & 0x40 = 0. But 0x0A gives 5, and 5 & 6 = 4, so it is
  // rejected.
  const std::uint32_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

void ReadInfoHeader(TStream& stream, Header& h) {
  std::uint8_t size[4];
  stream.ReadBuffer(size, 4);
  h.infoSize = U32(size);
  const std::uint32_t s = h.infoSize;
  // Checking the size first bounds the read that follows to the 124-byte buffer.
  Check(s == 12 || s == 40 || s == 52 || s == 56 || s == 108 || s == 124);
  std::uint8_t info[124];
  stream.ReadBuffer(info + 4, s - 4);
  // The 12-byte core header has unsigned 16-bit sides, is always bottom-up, and has no compression
  // or colours-used field.
  if (s == 12) {
    h.width = U16(info + 4);
    h.height = U16(info + 6);
    h.bits = U16(info + 10);
    return;
  }
  h.width = static_cast<std::int32_t>(U32(info + 4));
  const auto height = static_cast<std::int32_t>(U32(info + 8));
  Check(height != INT32_MIN);
  h.topDown = height < 0;
  h.height = height < 0 ? -static_cast<std::int64_t>(height) : height;
  h.bits = U16(info + 14);
  h.compression = U32(info + 16);
  h.colorsUsed = U32(info + 32);
  // With BI_BITFIELDS, a 40-byte header is followed by three mask dwords, so the colour table
  // starts after them; larger headers carry the masks at offset 40 inside.
  if (h.compression == kBiBitfields) {
    if (s == 40) {
      std::uint8_t masks[12];
      stream.ReadBuffer(masks, 12);
      for (int c = 0; c < 3; ++c) h.masks[c] = U32(masks + 4 * c);
    } else {
      for (int c = 0; c < 3; ++c) h.masks[c] = U32(info + 40 + 4 * c);
    }
  }
}

void Validate(const Header& h) {
  const int b = h.bits;
  Check(b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32);
  Check(h.compression == kBiRgb || (h.compression == kBiBitfields && (b == 16 || b == 32)));
  Check(h.width >= 0 && h.colorsUsed <= 256);
  const std::int64_t stride = RowStride(h.width, b);
  // A huge declared size is rejected here, before any memory is taken.
  Check(stride >= 0 && stride * h.height <= kMaxPixelBytes);
  if (h.compression == kBiBitfields) {
    Check((h.masks[0] | h.masks[1] | h.masks[2]) != 0);
    for (int c = 0; c < 3; ++c) Check(ValidMask(h.masks[c], b));
    // Masks must not overlap.
    Check((h.masks[0] & h.masks[1]) == 0 && (h.masks[0] & h.masks[2]) == 0 &&
          (h.masks[1] & h.masks[2]) == 0);
  }
}

// BI_RGB direct images get kMasks555 for 16 bits and kMasks888 for 24 and 32 bits.
std::array<std::uint32_t, 3> DirectMasks(const Header& h) {
  if (h.compression == kBiBitfields) return h.masks;
  return h.bits == 16 ? kMasks555 : kMasks888;
}

// Reads the colour table that starts at the stream's position (a direct-colour
// image's optional table is skipped); tableEnd receives where it ends.
std::vector<RGBQUAD> ReadColorTable(TStream& stream, const Header& h, std::int64_t& tableEnd) {
  const std::int64_t tableStart = stream.Position();
  // Core-header tables hold 3-byte entries; the others hold 4-byte entries.
  const int entrySize = h.infoSize == 12 ? 3 : 4;
  std::int64_t count = h.colorsUsed;
  if (h.bits <= 8 && count == 0) count = std::int64_t{1} << h.bits;
  // A nonzero bfOffBits caps the table at the whole entries that fit before the pixels. For
  // example, start 0 and a 40-byte header put the table at 54; with offset 118, room is 64, so at
  // most 16 entries. A negative room means the pixels would start inside the headers.
  if (h.pixelOffset != 0) {
    const std::int64_t room = h.start + h.pixelOffset - tableStart;
    Check(room >= 0);
    count = std::min(count, room / entrySize);
  }
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(count * entrySize));
  // A direct image's table bytes are still read, which skips them, so tableEnd is right.
  if (!raw.empty()) stream.ReadBuffer(raw.data(), static_cast<std::int64_t>(raw.size()));
  tableEnd = tableStart + count * entrySize;
  if (h.bits > 8) return {};
  std::vector<RGBQUAD> table(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::uint8_t* e = raw.data() + i * entrySize;
    table[i] = RGBQUAD{e[0], e[1], e[2], 0};
  }
  return table;
}

BitmapFormat FormatOf(const Header& h, std::vector<RGBQUAD> table) {
  if (h.bits <= 8) return BitmapFormat::Indexed(h.bits, std::move(table));
  return BitmapFormat::Direct(h.bits, DirectMasks(h));
}

}  // namespace

HBITMAP ReadBmp(TStream& stream) {
  Header h;
  h.start = stream.Position();
  std::uint8_t file[kFileHeaderSize];
  stream.ReadBuffer(file, kFileHeaderSize);
  Check(file[0] == 'B' && file[1] == 'M');
  h.fileSize = U32(file + 2);
  h.pixelOffset = U32(file + 10);
  ReadInfoHeader(stream, h);
  Validate(h);
  const std::int64_t streamSize = stream.Size();
  // The pixel offset must lie inside the stream before the table is read.
  Check(h.start + static_cast<std::int64_t>(h.pixelOffset) <= streamSize);
  std::int64_t tableEnd = 0;
  std::vector<RGBQUAD> table = ReadColorTable(stream, h, tableEnd);
  // A bfOffBits of 0 means the pixels follow the colour table.
  const std::int64_t pixelStart = h.pixelOffset ? h.start + h.pixelOffset : tableEnd;
  const std::int64_t pixelBytes = RowStride(h.width, h.bits) * h.height;
  // Missing pixel data raises EReadError before the bitmap is allocated.
  if (pixelStart + pixelBytes > streamSize) RaiseReadError();

  const HBITMAP handle = NewBitmapOrRaise(FormatOf(h, std::move(table)),
                                         static_cast<int>(h.width), static_cast<int>(h.height));
  ObjectGuard guard(handle);
  BitmapObject& bitmap = *FindBitmap(handle);
  stream.SetPosition(pixelStart);
  // Top-down file rows already match the object's row order, so one read fills them all.
  if (h.topDown) {
    if (pixelBytes > 0) stream.ReadBuffer(bitmap.bits.get(), pixelBytes);
  } else {
    // Bottom-up rows go straight to their place, last row of the file first.
    for (int y = static_cast<int>(h.height) - 1; y >= 0; --y)
      stream.ReadBuffer(bitmap.Row(y), bitmap.stride);
  }
  const std::int64_t end = pixelStart + pixelBytes;
  const std::int64_t declaredEnd = h.start + h.fileSize;
  // The stream is left at bfSize only if it lies between the pixel end and the stream end. A
  // bfSize of 0, for example, gives a declaredEnd before the end of the pixels, so the stream is
  // left at the end of the pixels instead.
  stream.SetPosition(declaredEnd >= end && declaredEnd <= streamSize ? declaredEnd : end);
  return guard.Release();
}

void WriteBmp(TStream& stream, const BitmapObject& bitmap) {
  const BitmapFormat& format = bitmap.format;
  const int bits = format.bitsPerPixel;
  std::vector<RGBQUAD> table;
  if (format.MonochromeDdb())
    table = {QuadFromRgb(kBlack), QuadFromRgb(kWhite)};
  else if (format.Indexed())
    table = format.colors.empty() ? std::vector<RGBQUAD>(std::size_t{1} << bits) : format.colors;
  // Masks other than the defaults need BI_BITFIELDS; a device-dependent 32-bit bitmap never uses
  // it.
  const bool bitfields = (bits == 16 && format.masks != kMasks555) ||
                         (bits == 32 && !format.deviceDependent && format.masks != kMasks888);
  const std::uint32_t headers = kBmpFileHeaderSize + kBmpInfoHeaderSize + (bitfields ? 12 : 0);
  // For example, 8 bits with 256 entries gives 14 + 40 + 1024 = 1078.
  const std::uint32_t offBits = headers + static_cast<std::uint32_t>(4 * table.size());
  const std::uint32_t imageSize = static_cast<std::uint32_t>(bitmap.ByteSize());

  std::vector<std::uint8_t> out;
  out.reserve(offBits);
  AppendBmpFileHeader(out, offBits + imageSize, offBits);
  AppendBmpInfoHeader(out, bitmap.width, bitmap.height, static_cast<std::uint32_t>(bits),
                      bitfields ? kBiBitfields : kBiRgb, imageSize,
                      static_cast<std::uint32_t>(table.size()));
  if (bitfields)
    for (std::uint32_t mask : format.masks) Put32(out, mask);
  for (const RGBQUAD& q : table) {
    out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
  }
  stream.WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
  // The height is written positive, so rows go last first.
  for (int y = bitmap.height - 1; y >= 0; --y) stream.WriteBuffer(bitmap.Row(y), bitmap.stride);
}

}  // namespace platform::gdi
