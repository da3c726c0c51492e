// A drawing surface over a device context.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi.h"
#include "platform/graphic.h"
#include "platform/persistent.h"
#include "platform/types.h"

namespace platform {

class TGraphic;

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TPersistent {
 public:
  TBrush() = default;
  ~TBrush() override;
  TBrush(const TBrush&) = delete;
  TBrush& operator=(const TBrush&) = delete;

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  // A brush object for the current colour and style (the null brush for
  // bsClear); owned by this TBrush.
  HBRUSH Handle();
  void Assign(TPersistent* source) override;

  TNotifyEvent OnChange;

 private:
  void Changed();

  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  HBRUSH handle_ = 0;
};

// Raster operation codes of CopyMode.
inline constexpr std::uint32_t cmSrcCopy = SRCCOPY;
inline constexpr std::uint32_t cmSrcAnd = SRCAND;
inline constexpr std::uint32_t cmSrcPaint = SRCPAINT;
inline constexpr std::uint32_t cmSrcInvert = SRCINVERT;

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // The device context; a canvas that has none yet creates it (CreateHandle).
  HDC Handle();
  // Puts the canvas on a device context it does not own (0 detaches it).
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return handle_ != 0; }

  TBrush& Brush() { return brush_; }
  std::uint32_t CopyMode() const { return copyMode_; }
  void SetCopyMode(std::uint32_t rop) { copyMode_ = rop; }
  // The device context's clip rectangle.
  TRect ClipRect();

  // The drawing calls a recording canvas (TMetafileCanvas) takes over are
  // virtual: FillRect, StretchDraw (Draw goes through it) and SetPixels.
  //
  // Fills with the brush (nothing for bsClear).
  virtual void FillRect(const TRect& rect);
  // Draws the graphic at its own size with its top-left corner at (x, y).
  void Draw(int x, int y, TGraphic* graphic);
  // Draws the graphic scaled into the rectangle.
  virtual void StretchDraw(const TRect& rect, TGraphic* graphic);
  // Copies a rectangle of another canvas, scaled, through CopyMode (the
  // canvas's brush is the pattern of operations that use one).
  void CopyRect(const TRect& destination, TCanvas& source, const TRect& sourceRect);
  TColor Pixels(int x, int y);
  virtual void SetPixels(int x, int y, TColor color);

  // Fired around every change made through the canvas.
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  virtual void Changed();
  virtual void Changing();

 protected:
  // Gives the canvas a device context; the base has none to give.
  virtual void CreateHandle();

 private:
  HDC handle_ = 0;
  TBrush brush_;
  std::uint32_t copyMode_ = cmSrcCopy;
};

}  // namespace platform
