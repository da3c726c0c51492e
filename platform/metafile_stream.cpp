// The metafile's own stream format (described with TMetafile).
#include <cstring>
#include <string>

#include "platform/exceptions.h"
#include "platform/little_endian.h"
#include "platform/metafile.h"

namespace platform {

namespace {

// Four bytes that open every saved stream; LoadFromStream refuses a stream that does not begin
// with them.
constexpr char kSignature[4] = {'G', 'M', 'F', '1'};
// A pixel record is the shortest: one kind byte, two 4-byte coordinates and a 4-byte color, 1 + 4
// + 4 + 4 = 13 bytes.
constexpr std::int64_t kSmallestRecord = 13;  // a pixel
// Flag bits of the byte that precedes each stored bitmap; ReadBitmap refuses any other bit.
constexpr std::uint8_t kTransparent = 0x01;
constexpr std::uint8_t kFixedColor = 0x02;

void Check(bool condition) {
  if (!condition) RaiseInvalidMetafile();
}

// Collects the whole encoding in memory and hands it over in one WriteBuffer call, so a failure
// while encoding a record writes nothing to the stream.
class Output {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U32(std::uint32_t v) { Put32(bytes_, v); }
  void Rect(const TRect& r) {
    for (std::int32_t v : {r.Left, r.Top, r.Right, r.Bottom}) U32(static_cast<std::uint32_t>(v));
  }
  void Bytes(const std::uint8_t* data, std::size_t count) {
    bytes_.insert(bytes_.end(), data, data + count);
  }
  void WriteTo(TStream& stream) {
    stream.WriteBuffer(bytes_.data(), static_cast<std::int64_t>(bytes_.size()));
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads from a stream, never beyond the bytes the stream holds.
class Input {
 public:
  // The budget is the bytes between the current position and the end of the stream; every Read
  // checks against it before reading.
  explicit Input(TStream& stream) : stream_(stream), left_(stream.Size() - stream.Position()) {}

  std::int64_t Left() const { return left_; }
  void Read(void* buffer, std::int64_t count) {
    Check(count <= left_);
    stream_.ReadBuffer(buffer, count);
    left_ -= count;
  }
  std::uint8_t U8() {
    std::uint8_t v;
    Read(&v, 1);
    return v;
  }
  std::uint32_t U32() {
    std::uint8_t b[4];
    Read(b, 4);
    return platform::U32(b);
  }
  std::int32_t Coordinate() {
    const auto v = static_cast<std::int32_t>(U32());
    Check(v >= -TMetafile::kMaxCoordinate && v <= TMetafile::kMaxCoordinate);
    return v;
  }
  TRect Rect() {
    TRect r;
    r.Left = Coordinate();
    r.Top = Coordinate();
    r.Right = Coordinate();
    r.Bottom = Coordinate();
    return r;
  }
  COLORREF Color() {
    const std::uint32_t v = U32();
    Check(v <= 0xFFFFFF);
    return v;
  }
  TStream& Stream() { return stream_; }

 private:
  TStream& stream_;
  std::int64_t left_;
};

void WriteBitmap(Output& out, TBitmap& bitmap) {
  const bool fixed = bitmap.TransparentMode() == tmFixed;
  out.U8(static_cast<std::uint8_t>((bitmap.GetTransparent() ? kTransparent : 0) |
                                   (fixed ? kFixedColor : 0)));
  // Written as 0 when the mode is not fixed; ReadBitmap reads this field in every case but applies
  // it only when kFixedColor is set.
  out.U32(fixed ? ColorToRGB(bitmap.TransparentColor()) : 0);
  TMemoryStream bmp;
  bitmap.SaveToStream(bmp);
  out.U32(static_cast<std::uint32_t>(bmp.Size()));
  out.Bytes(bmp.Memory(), static_cast<std::size_t>(bmp.Size()));
}

std::shared_ptr<TBitmap> ReadBitmap(Input& in) {
  const std::uint8_t flags = in.U8();
  Check((flags & ~(kTransparent | kFixedColor)) == 0);
  const COLORREF color = in.Color();
  const std::uint32_t length = in.U32();
  // Checked before SetSize so that a stored length larger than what remains cannot make the memory
  // stream allocate it.
  Check(length <= in.Left());
  TMemoryStream bmp;
  bmp.SetSize(length);
  in.Read(bmp.Memory(), length);
  bmp.SetPosition(0);
  auto bitmap = std::make_shared<TBitmap>();
  bitmap->LoadFromStream(bmp);
  if (flags & kFixedColor) bitmap->SetTransparentColor(static_cast<TColor>(color));
  bitmap->SetTransparent((flags & kTransparent) != 0);
  return bitmap;
}

MetafileRecord ReadRecord(Input& in) {
  MetafileRecord record;
  const std::uint8_t kind = in.U8();
  switch (kind) {
    case MetafileRecord::kFillRect:
      record.rect = in.Rect();
      record.color = in.Color();
      break;
    case MetafileRecord::kSetPixel: {
      const std::int32_t x = in.Coordinate();
      const std::int32_t y = in.Coordinate();
      record.rect = platform::Rect(x, y, x + 1, y + 1);
      record.color = in.Color();
      break;
    }
    case MetafileRecord::kDrawBitmap:
      record.rect = in.Rect();
      record.rop = in.U32();
      record.bitmap = ReadBitmap(in);
      break;
    default: RaiseInvalidMetafile();
  }
  // The kind is stored only after the switch accepted it, so an unknown kind byte raises before it
  // is cast to the enum.
  record.kind = static_cast<MetafileRecord::Kind>(kind);
  return record;
}

}  // namespace

void TMetafile::SaveToStream(TStream& stream) {
  Output out;
  // Layout: signature, width, height, record count, then each record as a kind byte followed by
  // its fields; a pixel keeps only its top-left corner.
  for (char c : kSignature) out.U8(static_cast<std::uint8_t>(c));
  out.U32(static_cast<std::uint32_t>(width_));
  out.U32(static_cast<std::uint32_t>(height_));
  out.U32(static_cast<std::uint32_t>(records_.size()));
  for (const MetafileRecord& record : records_) {
    out.U8(record.kind);
    switch (record.kind) {
      case MetafileRecord::kFillRect:
        out.Rect(record.rect);
        out.U32(record.color);
        break;
      case MetafileRecord::kSetPixel:
        out.U32(static_cast<std::uint32_t>(record.rect.Left));
        out.U32(static_cast<std::uint32_t>(record.rect.Top));
        out.U32(record.color);
        break;
      case MetafileRecord::kDrawBitmap:
        out.Rect(record.rect);
        out.U32(record.rop);
        WriteBitmap(out, *record.bitmap);
        break;
    }
  }
  out.WriteTo(stream);
}

void TMetafile::LoadFromStream(TStream& stream) {
  Input in(stream);
  char signature[4];
  in.Read(signature, 4);
  Check(std::memcmp(signature, kSignature, 4) == 0);
  const std::uint32_t width = in.U32();
  const std::uint32_t height = in.U32();
  constexpr auto kMaxStoredSide = static_cast<std::uint32_t>(kMaxSide);
  Check(width <= kMaxStoredSide && height <= kMaxStoredSide);
  const std::uint32_t count = in.U32();
  // Each record takes at least 13 bytes, so a count above the remaining bytes divided by 13 cannot
  // be met and is refused before reserve; 130 bytes left allow at most 10 records.
  Check(count <= in.Left() / kSmallestRecord);
  // Records go into a local vector and the members change only after every read succeeded, so a
  // stream rejected midway leaves the metafile as it was.
  std::vector<MetafileRecord> records;
  records.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) records.push_back(ReadRecord(in));
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  records_ = std::move(records);
  // Listeners are told once, after the size and all records have been replaced.
  Changed(this);
}

}  // namespace platform
