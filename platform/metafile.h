// Metafiles: recorded pictures. A TMetafileCanvas records drawing calls into
// a TMetafile, in the metafile's own coordinates (0 to its width and
// height); drawing the metafile replays them scaled into any rectangle and
// paints nothing else, so whatever the records do not cover stays as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/graphic.h"

namespace platform {

// One recorded drawing call.
struct MetafileRecord {
  enum Kind : std::uint8_t { kFillRect = 1, kSetPixel = 2, kDrawBitmap = 3 };
  Kind kind = kFillRect;
  TRect rect;            // in the metafile's coordinates; a pixel's is 1×1
  COLORREF color = 0;    // kFillRect, kSetPixel
  std::uint32_t rop = SRCCOPY;         // kDrawBitmap: the raster operation
  std::shared_ptr<TBitmap> bitmap;     // kDrawBitmap: a copy, never changed
};

class TMetafile : public TGraphic {
 public:
  // The largest side, and the largest coordinate (either sign) a record
  // keeps; a stored metafile beyond them is damaged.
  static constexpr int kMaxSide = 65535;
  static constexpr std::int32_t kMaxCoordinate = 1 << 20;

  TMetafile();
  ~TMetafile() override;
  TMetafile(const TMetafile&) = delete;
  TMetafile& operator=(const TMetafile&) = delete;

  // From another metafile: its size and records; from nothing: an empty
  // metafile; from anything else: the source's AssignTo.
  void Assign(TPersistent* source) override;
  // Replays the records with the metafile's area mapped onto the rectangle.
  void Draw(TCanvas& canvas, const TRect& rect) override;

  // Empty while its width or height is 0: nothing could be shown.
  bool GetEmpty() const override;
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  // The size of the metafile's area (negative values count as 0, at most
  // 65535); the records are kept as they are.
  void SetWidth(int value) override;
  void SetHeight(int value) override;

  // Forgets every record; the size stays.
  void Clear();
  const std::vector<MetafileRecord>& Records() const { return records_; }
  // Appends a record, its coordinates kept within ±2^20; a record of an
  // unknown kind, or a bitmap record without a bitmap, is dropped.
  void AddRecord(MetafileRecord record);

  // The metafile's own format (little-endian):
  //   "GMF1", width (32 bits), height (32 bits), record count (32 bits);
  //   then each record: its kind (1 byte) and
  //     1 fill rectangle: left, top, right, bottom (32 bits signed each),
  //       colour (32 bits, 0x00BBGGRR);
  //     2 set pixel: x, y (32 bits signed), colour;
  //     3 draw bitmap: left, top, right, bottom, raster operation (32
  //       bits), transparency (1 byte: bit 0 transparent, bit 1 fixed
  //       colour), transparent colour (32 bits), BMP length (32 bits) and the
  //       bitmap as a BMP file image.
  // Sizes above 65535, coordinates beyond ±2^20, colours with a top byte,
  // unknown kinds and counts or lengths the stream cannot hold raise
  // EInvalidGraphic (a damaged BMP raises what the bitmap raises); a failed
  // load leaves the metafile as it was. The stream is left after the last
  // record.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<MetafileRecord> records_;
};

// A canvas that records into a metafile instead of drawing. Creating one
// starts a new recording (the metafile's records are cleared); every call
// adds its record at once. Fill rectangles use the brush colour (a clear
// brush records nothing); graphics are recorded as bitmaps with the
// CopyMode (a metafile is recorded record by record; a graphic that cannot
// become a bitmap raises the platform's conversion error). There is no
// device context: the calls that need one raise EInvalidOperation.
class TMetafileCanvas : public TCanvas {
 public:
  explicit TMetafileCanvas(TMetafile& metafile);
  ~TMetafileCanvas() override;

  void FillRect(const TRect& rect) override;
  void StretchDraw(const TRect& rect, TGraphic* graphic) override;
  void SetPixels(int x, int y, TColor color) override;

  // The same records with explicit colours and bitmaps (used to replay one
  // metafile into another).
  void RecordFill(const TRect& rect, COLORREF color);
  void RecordBitmap(const TRect& rect, std::uint32_t rop, std::shared_ptr<TBitmap> bitmap);

 private:
  TMetafile& metafile_;
};

}  // namespace platform
