// Converting a bitmap's picture into another pixel layout.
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

void TranslateRows(const BitmapObject& source, BitmapObject& target, bool keepIndices) {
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

}  // namespace platform::gdi
