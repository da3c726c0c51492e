/*
 * Replays a TMetafile's records onto a canvas and manages the metafile's size, records and
 * assignment. Mapping scales metafile coordinates into the target rectangle using floor division.
 * When the target is a TMetafileCanvas, FillOn and BitmapOn record instead of painting, so one
 * metafile can be replayed into another. Every change to the size or the records is reported
 * through Changed.
 */
#include "platform/metafile.h"

#include <algorithm>

#include "platform/scope_guard.h"

namespace platform {

namespace {


// Rounds toward negative infinity: FloorDiv(-7, 2) is -4, whereas a / b alone gives -3. b is never
// 0 here, because Draw returns early for an empty metafile.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int32_t ClampCoordinate(std::int32_t v) {
  return std::clamp(v, -TMetafile::kMaxCoordinate, TMetafile::kMaxCoordinate);
}

// The metafile's area (0..width, 0..height) laid onto a target rectangle.
struct Mapping {
  TRect target;
  std::int64_t width;
  std::int64_t height;

  std::int32_t X(std::int64_t x) const {
    // Coordinates are clamped to ±2^20 and target sides fit in 32 bits, so the product fits in 64
    // bits. Example: left 10, target width 50, metafile width 100, x 30 gives 10 + floor(1500 /
    // 100) = 25.
    return ClampToInt32(target.Left + FloorDiv(x * target.Width(), width));
  }
  std::int32_t Y(std::int64_t y) const {
    return ClampToInt32(target.Top + FloorDiv(y * target.Height(), height));
  }
  TRect Map(const TRect& r) const { return Rect(X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)); }
  // A pixel covers at least one pixel of the target.
  TRect MapPixel(const TRect& r) const {
    TRect mapped = Map(r);
    // When scaling shrinks a pixel to nothing, it still covers one target pixel.
    if (mapped.Right == mapped.Left) ++mapped.Right;
    if (mapped.Bottom == mapped.Top) ++mapped.Bottom;
    return mapped;
  }
};

// A solid fill that leaves the canvas's own brush alone (changing it while a
// drawing call holds it selected would strand the old brush object).
void FillOn(TCanvas& canvas, const TRect& rect, COLORREF color) {
  // Replaying into a recorder turns the fill into a record and draws nothing.
  if (auto* recorder = dynamic_cast<TMetafileCanvas*>(&canvas)) {
    recorder->RecordFill(rect, color);
    return;
  }
  const HDC dc = canvas.Handle();
  const HBRUSH brush = CreateSolidBrush(color);
  const ScopeExit free([brush] { DeleteObject(brush); });
  // The fill goes directly to the DC, so Changing and Changed are called around it to notify the
  // canvas.
  canvas.Changing();
  FillRect(dc, rect, brush);
  canvas.Changed();
}

void BitmapOn(TCanvas& canvas, const TRect& rect, std::uint32_t rop,
              const std::shared_ptr<TBitmap>& bitmap) {
  if (auto* recorder = dynamic_cast<TMetafileCanvas*>(&canvas)) {
    recorder->RecordBitmap(rect, rop, bitmap);
    return;
  }
  const std::uint32_t mode = canvas.CopyMode();
  // The canvas's copy mode is restored even if StretchDraw raises.
  const ScopeExit restore([&canvas, mode] { canvas.SetCopyMode(mode); });
  canvas.SetCopyMode(rop);
  canvas.StretchDraw(rect, bitmap.get());
}

}  // namespace

TMetafile::TMetafile() = default;

TMetafile::~TMetafile() = default;

void TMetafile::Assign(TPersistent* source) {
  // Assigning a metafile to itself does nothing and reports no change.
  if (source == this) return;
  if (source == nullptr) {
    width_ = height_ = 0;
    records_.clear();
    Changed(this);
    return;
  }
  auto* other = dynamic_cast<TMetafile*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  width_ = other->width_;
  height_ = other->height_;
  records_ = other->records_;  // recorded bitmaps are shared, never changed
  Changed(this);
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) {
  if (GetEmpty()) return;
  // width_ and height_ are non-zero here, so Mapping never divides by zero.
  const Mapping mapping{rect, width_, height_};
  // By index and by copy: replaying into a canvas that records into this
  // very metafile appends to the records.
  const std::size_t count = records_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const MetafileRecord record = records_[i];
    switch (record.kind) {
      case MetafileRecord::kFillRect: FillOn(canvas, mapping.Map(record.rect), record.color); break;
      case MetafileRecord::kSetPixel:
        FillOn(canvas, mapping.MapPixel(record.rect), record.color);
        break;
      case MetafileRecord::kDrawBitmap:
        BitmapOn(canvas, mapping.Map(record.rect), record.rop, record.bitmap);
        break;
    }
  }
}

bool TMetafile::GetEmpty() const { return width_ == 0 || height_ == 0; }

void TMetafile::SetWidth(int value) {
  // Negative values become 0 and values above kMaxSide become kMaxSide; an unchanged value reports
  // no change.
  value = std::clamp(value, 0, kMaxSide);
  if (value == width_) return;
  width_ = value;
  Changed(this);
}

void TMetafile::SetHeight(int value) {
  value = std::clamp(value, 0, kMaxSide);
  if (value == height_) return;
  height_ = value;
  Changed(this);
}

void TMetafile::Clear() {
  // Clearing an already empty metafile reports no change.
  if (records_.empty()) return;
  records_.clear();
  Changed(this);
}

void TMetafile::AddRecord(MetafileRecord record) {
  const bool known = record.kind == MetafileRecord::kFillRect ||
                     record.kind == MetafileRecord::kSetPixel ||
                     (record.kind == MetafileRecord::kDrawBitmap && record.bitmap != nullptr);
  // A dropped record leaves the records unchanged and reports no change.
  if (!known) return;
  record.rect = Rect(ClampCoordinate(record.rect.Left), ClampCoordinate(record.rect.Top),
                     ClampCoordinate(record.rect.Right), ClampCoordinate(record.rect.Bottom));
  records_.push_back(std::move(record));
  Changed(this);
}

}  // namespace platform
