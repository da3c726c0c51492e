// The GIF document: a graphic of the picture framework that owns a logical
// screen header and a list of frames, holds the conversion and drawing
// settings, and reads and writes GIF files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gif/encode/data_encoding.h"
#include "gif/encode/gif_format.h"
#include "gif/model/color_map.h"
#include "gif/model/gif_header.h"
#include "gif/model/gif_image_list.h"
#include "gif/model/gif_unit.h"
#include "platform/bitmap.h"
#include "platform/graphic.h"
#include "platform/list.h"
#include "reduce/reduction_methods.h"

namespace gif {

class TGIFPainter;
class TGIFSubImage;

// Receives every warning of a document's items: the reporting object, the
// severity (always 1) and the message.
using TGIFWarningEvent =
    std::function<void(platform::TObject* sender, std::uint8_t severity, const std::string&)>;

class TGIFImage : public platform::TGraphic {
 public:
  TGIFImage();
  ~TGIFImage() override;
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;

  TGIFImageList& Frames() { return *frames_; }
  const TGIFImageList& Frames() const { return *frames_; }
  TGIFHeader& ScreenHeader() { return *screenHeader_; }
  const TGIFHeader& ScreenHeader() const { return *screenHeader_; }
  TGIFGlobalColorMap& GlobalColors() { return screenHeader_->GlobalColors(); }
  const TGIFGlobalColorMap& GlobalColors() const { return screenHeader_->GlobalColors(); }

  // Empties the image: painters, composite, frames, global table, size.
  void Reset();
  // Appends a frame (owned from now on) or a frame made from a graphic;
  // answers the new frame's index.
  int AppendFrame(platform::TObject* source);

  bool GetEmpty() const override;
  int GetWidth() const override;
  int GetHeight() const override;
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  // True only for this very object.
  bool Equals(platform::TGraphic* graphic) override;

  // The highest version any frame needs; VersionUnknown without frames.
  FormatVersion RequiredVersion() const;
  // The largest bits (and bits minus one) of the global and frame tables.
  std::int32_t ScreenBits() const;
  std::int32_t ScreenColorResolution() const;
  platform::TColor BackgroundIndexColor() { return screenHeader_->BackgroundIndexColor(); }

  void Assign(platform::TPersistent* source) override;
  void AssignTo(platform::TPersistent* destination) override;

  // A picture of the first frame at the logical screen's size, owned by the
  // image; null for an empty image.
  platform::TBitmap* CompositeBitmap();
  void DropComposite();
  bool HasCompositeBitmap() const { return compositeBitmap_ != nullptr; }

  platform::HPALETTE GetPalette() override;
  void SetPalette(platform::HPALETTE palette) override;
  // Whether GetPalette may answer the 216-colour cube palette.
  bool UsesCubePalette() const;

  void SaveToStream(platform::TStream& stream) override;
  void LoadFromStream(platform::TStream& stream) override;
  void Draw(platform::TCanvas& canvas, const platform::TRect& rect) override;

  // Passes an item's warning to OnItemWarning.
  virtual void RelayWarning(platform::TObject* sender, std::uint8_t severity,
                            const std::string& message);

  // Settings, with their construction defaults from the unit-wide defaults.
  std::uint16_t PaintFlags() const { return paintFlags_; }
  void SetPaintFlags(std::uint16_t value) { paintFlags_ = value; }
  ReductionMethod Reduction() const { return reduction_; }
  void SetReduction(ReductionMethod value) { reduction_ = value; }
  std::int32_t PaletteBits() const { return paletteBits_; }
  void SetPaletteBits(std::int32_t value) { paletteBits_ = value; }
  DitherMethod Dithering() const { return dithering_; }
  void SetDithering(DitherMethod value) { dithering_ = value; }
  DataEncoding Encoding() const { return encoding_; }
  void SetEncoding(DataEncoding value) { encoding_ = value; }
  std::uint8_t PainterPriority() const { return painterPriority_; }
  void SetPainterPriority(std::uint8_t value) { painterPriority_ = value; }
  std::int32_t SpeedPercent() const { return speedPercent_; }
  void SetSpeedPercent(std::int32_t value) { speedPercent_ = value; }
  platform::TColor BackdropColor() const { return backdropColor_; }
  void SetBackdropColor(platform::TColor value) { backdropColor_ = value; }

  TGIFWarningEvent OnItemWarning;
  platform::TNotifyEvent OnAnimationBegin;
  platform::TNotifyEvent OnBeforeFrame;
  platform::TNotifyEvent OnAfterFrame;
  platform::TNotifyEvent OnRepeat;
  platform::TNotifyEvent OnAnimationDone;

  // The painters started for this image (guarded by its lock).
  platform::TThreadList<TGIFPainter>& Painters() { return painters_; }

 private:
  void AssignImage(TGIFImage& source);
  void AssignGraphic(platform::TPersistent* source);
  void StopPainters();
  // Draws the first frame at its place in the logical screen.
  void DrawFirstFrame(platform::TBitmap& bitmap);

  bool drawBusy_ = false;
  bool paletteBusy_ = false;
  std::unique_ptr<TGIFImageList> frames_;
  std::unique_ptr<TGIFHeader> screenHeader_;
  platform::HPALETTE paletteCache_ = 0;
  platform::TThreadList<TGIFPainter> painters_;
  std::uint16_t paintFlags_;
  ReductionMethod reduction_;
  std::int32_t paletteBits_;
  DitherMethod dithering_;
  DataEncoding encoding_;
  std::unique_ptr<platform::TBitmap> compositeBitmap_;
  TGIFPainter* currentPainter_ = nullptr;
  std::uint8_t painterPriority_;
  std::int32_t speedPercent_;
  platform::TColor backdropColor_ = platform::clNone;
};

}  // namespace gif
