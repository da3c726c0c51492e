/*
 * Records drawing calls into the TMetafile instead of painting pixels: the constructor clears the
 * metafile, and FillRect, SetPixels and StretchDraw each append records between Changing and
 * Changed notifications, with RecordFill and RecordBitmap building the fill and bitmap records.
 */
#include "platform/metafile.h"

namespace platform {

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile) : metafile_(metafile) { metafile_.Clear(); }

TMetafileCanvas::~TMetafileCanvas() = default;

void TMetafileCanvas::FillRect(const TRect& rect) {
  // A clear brush paints nothing, so no record is added and no change is signalled.
  if (Brush().Style() == bsClear) return;
  Changing();
  RecordFill(rect, ColorToRGB(Brush().Color()));
  Changed();
}

void TMetafileCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (graphic == nullptr || graphic->GetEmpty()) return;
  Changing();
  // A metafile source replays its own records onto this canvas, so they are appended here rather
  // than flattened into a bitmap.
  if (auto* metafile = dynamic_cast<TMetafile*>(graphic)) {
    metafile->Draw(*this, rect);
  } else {
    auto copy = std::make_shared<TBitmap>();
    copy->Assign(graphic);
    RecordBitmap(rect, CopyMode(), std::move(copy));
  }
  Changed();
}

void TMetafileCanvas::SetPixels(int x, int y, TColor color) {
  Changing();
  MetafileRecord record;
  record.kind = MetafileRecord::kSetPixel;
  record.rect = Rect(x, y, x + 1, y + 1);
  record.color = ColorToRGB(color);
  metafile_.AddRecord(std::move(record));
  Changed();
}

void TMetafileCanvas::RecordFill(const TRect& rect, COLORREF color) {
  MetafileRecord record;
  record.kind = MetafileRecord::kFillRect;
  record.rect = rect;
  // Only the 24 RGB bits are stored; the reader rejects any stored color above 0xFFFFFF.
  record.color = color & 0xFFFFFF;
  metafile_.AddRecord(std::move(record));
}

void TMetafileCanvas::RecordBitmap(const TRect& rect, std::uint32_t rop,
                                   std::shared_ptr<TBitmap> bitmap) {
  MetafileRecord record;
  record.kind = MetafileRecord::kDrawBitmap;
  record.rect = rect;
  record.rop = rop;
  record.bitmap = std::move(bitmap);
  metafile_.AddRecord(std::move(record));
}

}  // namespace platform
