// Converting a bitmap's picture into another pixel layout.
#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/gdi_objects.h"

namespace platform::gdi {

namespace {

// The colour table of an indexed source as the target would keep it.
std::vector<RGBQUAD> SourceTable(const BitmapObject& source) {
  if (source.format.MonochromeDdb()) return {QuadFromRgb(kBlack), QuadFromRgb(kWhite)};
  return source.format.colors;
}

// Whether an indexed source can keep its table and pixel values in an
// indexed target of `bits` bits per pixel.
bool IndicesFit(const BitmapObject& source, int bits) {
  const std::size_t capacity = std::size_t{1} << bits;
  if (SourceTable(source).size() > capacity) return false;
  if (source.format.bitsPerPixel <= bits) return true;
  const PixelCodec codec(source.format);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(source.width));
  for (int y = 0; y < source.height; ++y) {
    codec.Read(source.Row(y), 0, source.width, row.data());
    for (std::uint32_t value : row)
      if (value >= capacity) return false;
  }
  return true;
}

void CopyRows(const BitmapObject& source, BitmapObject& target) {
  const auto bytes = static_cast<std::size_t>(std::min(source.stride, target.stride));
  for (int y = 0; y < source.height; ++y) std::memcpy(target.Row(y), source.Row(y), bytes);
}

// 32-bit blue, green, red, unused to 24-bit blue, green, red: the bytes as
// they are, the fourth dropped.
bool IsBgrx(const BitmapFormat& format) {
  return format.bitsPerPixel == 32 && format.masks == kMasks888;
}
bool IsBgr(const BitmapFormat& format) {
  return format.bitsPerPixel == 24 && !format.deviceDependent;
}

// One row of width pixels; the target may lie at or before the source in
// the same memory, as the bytes are copied forwards. Answers the end of the
// target row.
std::uint8_t* DropFourthBytes(const std::uint8_t* from, std::uint8_t* to, int width) {
  for (int x = 0; x < width; ++x, from += 4, to += 3) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
  }
  return to;
}

void DropFourthBytes(const BitmapObject& source, BitmapObject& target) {
  for (int y = 0; y < source.height; ++y) DropFourthBytes(source.Row(y), target.Row(y), source.width);
}

void TranslateRows(const BitmapObject& source, BitmapObject& target, bool keepIndices) {
  if (IsBgrx(source.format) && IsBgr(target.format)) {
    DropFourthBytes(source, target);
    return;
  }
  const PixelCodec reader(source.format);
  const PixelCodec writer(target.format);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(source.width));
  std::unique_ptr<NearestColor> nearest;
  if (writer.Indexed() && !keepIndices)
    nearest = std::make_unique<NearestColor>(writer.Table(), writer.TableSize());
  for (int y = 0; y < source.height; ++y) {
    reader.Read(source.Row(y), 0, source.width, row.data());
    if (!keepIndices) {
      if (reader.Indexed())
        for (auto& value : row) value = reader.ColorOf(value);
      if (nearest)
        for (auto& value : row) value = nearest->Find(value);
    }
    writer.Write(target.Row(y), 0, source.width, row.data());
  }
}

}  // namespace

HBITMAP ConvertBitmap(const BitmapObject& source, const BitmapFormat& target) {
  BitmapFormat format = target;
  const bool keepIndices = target.Indexed() && !target.deviceDependent &&
                           source.format.Indexed() && IndicesFit(source, target.bitsPerPixel);
  if (keepIndices) format.colors = SourceTable(source);
  const HBITMAP handle = NewBitmapOrRaise(format, source.width, source.height);
  ObjectGuard guard(handle);
  BitmapObject& converted = *FindBitmap(handle);
  if (SameLayout(source.format, converted.format))
    CopyRows(source, converted);
  else
    TranslateRows(source, converted, keepIndices);
  return guard.Release();
}

HBITMAP ConvertBitmapTaking(BitmapObject& source, const BitmapFormat& target) {
  if (!IsBgrx(source.format) || !IsBgr(target)) return ConvertBitmap(source, target);
  auto converted = std::make_unique<BitmapObject>();
  converted->format = target;
  converted->width = source.width;
  converted->height = source.height;
  converted->stride = static_cast<std::int32_t>(RowStride(source.width, 24));
  // Each 24-bit row lies at or before the part of the 32-bit picture not
  // read yet, so the rows move down within the same memory, in order.
  std::uint8_t* memory = source.bits.get();
  for (int y = 0; y < source.height; ++y) {
    std::uint8_t* to = DropFourthBytes(
        source.Row(y), memory + static_cast<std::ptrdiff_t>(y) * converted->stride, source.width);
    std::memset(to, 0, static_cast<std::size_t>(converted->stride - 3 * source.width));
  }
  converted->bits = std::move(source.bits);
  // The source is left an empty picture.
  source.bits.reset(static_cast<std::uint8_t*>(std::calloc(1, 1)));
  if (!source.bits) RaiseOutOfMemory();
  source.width = source.height = 0;
  source.stride = 0;
  return AddObject(std::move(converted));
}

}  // namespace platform::gdi
