/*
 * TBrush makes its brush object only when asked and frees it on every change, so the next Handle
 * reflects the new colour and style. TCanvas draws on a device context it does not own. Each
 * drawing call fetches the context first, fires OnChanging, draws, then fires OnChange.
 * BrushSelection keeps the canvas brush selected while a call whose raster operation may use a
 * pattern runs.
 */
#include "platform/canvas.h"

#include "platform/exceptions.h"
#include "platform/gdi_objects.h"
#include "platform/messages.h"

namespace platform {

namespace {

// Keeps the canvas's brush selected into its device context for one
// drawing call, so that raster operations with a pattern use it.
class BrushSelection {
 public:
  // The object that was selected is kept, to be put back on destruction.
  BrushSelection(HDC dc, TBrush& brush) : dc_(dc), previous_(SelectObject(dc, brush.Handle())) {}
  ~BrushSelection() {
    // The previous object is restored only if there was one and the device context still exists.
    if (previous_ != 0 && gdi::Exists(dc_)) SelectObject(dc_, previous_);
  }
  BrushSelection(const BrushSelection&) = delete;
  BrushSelection& operator=(const BrushSelection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace

// ---------------------------------------------------------------------------
// TBrush

TBrush::~TBrush() { gdi::DeleteOwned(handle_); }

void TBrush::SetColor(TColor color) {
  // An unchanged value neither rebuilds the handle nor fires OnChange.
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

HBRUSH TBrush::Handle() {
  if (handle_ == 0)
    handle_ = style_ == bsClear ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(ColorToRGB(color_));
  return handle_;
}

void TBrush::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TBrush*>(source)) {
    // Assigning a brush to itself changes nothing and fires no event.
    if (other == this) return;
    color_ = other->color_;
    style_ = other->style_;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TBrush::Changed() {
  // Freeing the handle here makes the next Handle build a brush for the new settings.
  gdi::DeleteOwned(handle_);
  handle_ = 0;
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TCanvas

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() = default;

HDC TCanvas::Handle() {
  if (handle_ == 0) CreateHandle();
  return handle_;
}

void TCanvas::SetHandle(HDC dc) { handle_ = dc; }

void TCanvas::CreateHandle() {
  // The base canvas has no context to create, so this raises EInvalidOperation at the address this
  // call returns to.
  RaiseAt<EInvalidOperation>(__builtin_return_address(0), messages::kNoCanvasHandle);
}

TRect TCanvas::ClipRect() {
  TRect rect;
  GetClipBox(Handle(), &rect);
  return rect;
}

void TCanvas::FillRect(const TRect& rect) {
  // The context is fetched before Changing, so a canvas without one raises before OnChanging
  // fires.
  const HDC dc = Handle();
  Changing();
  if (brush_.Style() != bsClear) platform::FillRect(dc, rect, brush_.Handle());
  Changed();
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (graphic == nullptr || graphic->GetEmpty()) return;
  // A null or empty graphic draws nothing and fires no events.
  StretchDraw(Rect(x, y, x + graphic->GetWidth(), y + graphic->GetHeight()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (graphic == nullptr || graphic->GetEmpty()) return;
  const HDC dc = Handle();
  Changing();
  {
    BrushSelection brush(dc, brush_);
    graphic->Draw(*this, rect);
  }
  Changed();
}

void TCanvas::CopyRect(const TRect& destination, TCanvas& source, const TRect& sourceRect) {
  const HDC dc = Handle();
  const HDC from = source.Handle();
  Changing();
  {
    BrushSelection brush(dc, brush_);
    StretchBlt(dc, destination.Left, destination.Top, destination.Width(), destination.Height(),
               from, sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height(),
               copyMode_);
  }
  Changed();
}

TColor TCanvas::Pixels(int x, int y) { return static_cast<TColor>(GetPixel(Handle(), x, y)); }

void TCanvas::SetPixels(int x, int y, TColor color) {
  const HDC dc = Handle();
  Changing();
  SetPixel(dc, x, y, ColorToRGB(color));
  Changed();
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

}  // namespace platform
