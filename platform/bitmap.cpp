/*
 * Implements TBitmap: a picture kept as a bitmap object reached through its handle, together with
 * its layout, an owned palette, a generated transparency mask and a canvas made on demand. The
 * Impl holds the handle and, while that is 0, the layout the next picture takes. Replace installs
 * a new object, keeps the canvas's context selected to it and frees the old one. Sizing, format
 * and handle changes build or convert objects and then call NotifyChanged, while GetPalette
 * rebuilds the owned palette from an indexed picture's colour table when they differ.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/bmp_format.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/gdi_objects.h"

namespace platform {

using namespace gdi;

namespace {

// pf8bit takes the palette's colours, pfCustom means 16 bits with 4-4-4 masks, and a value the
// switch does not cover raises.
BitmapFormat TargetFormat(TPixelFormat format, HPALETTE palette) {
  switch (format) {
    case pfDevice: return BitmapFormat::Device();
    case pf1bit: return BitmapFormat::Indexed(1, {QuadFromRgb(kBlack), QuadFromRgb(kWhite)});
    case pf4bit: return BitmapFormat::Indexed(4, QuadsOf(VgaColors().data(), 16));
    case pf8bit: {
      // Asked with no buffer, GetPaletteEntries answers the entry count, so no palette or an empty
      // one falls back to the halftone table.
      if (palette == 0 || GetPaletteEntries(palette, 0, 0, nullptr) == 0)
        return BitmapFormat::Indexed(8, QuadsOf(HalftoneEntries()));
      std::vector<PALETTEENTRY> entries(256);
      entries.resize(GetPaletteEntries(palette, 0, 256, entries.data()));
      return BitmapFormat::Indexed(8, QuadsOf(entries));
    }
    case pf15bit: return BitmapFormat::Direct(16, kMasks555);
    case pf16bit: return BitmapFormat::Direct(16, kMasks565);
    case pf24bit: return BitmapFormat::Direct(24, kMasks888);
    case pf32bit: return BitmapFormat::Direct(32, kMasks888);
    case pfCustom: return BitmapFormat::Direct(16, kMasks444);
  }
  RaiseInvalidPixelFormat();
}

// The inverse of TargetFormat: 16 bits are told apart by masks, and any other unlisted depth
// counts as pf32bit only with 8-8-8 masks.
TPixelFormat PixelFormatOf(const BitmapFormat& f) {
  if (f.deviceDependent) return pfDevice;
  switch (f.bitsPerPixel) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 24: return pf24bit;
    case 16: return f.masks == kMasks555 ? pf15bit : f.masks == kMasks565 ? pf16bit : pfCustom;
    default: return f.masks == kMasks888 ? pf32bit : pfCustom;
  }
}

std::vector<PALETTEENTRY> EntriesOf(const std::vector<RGBQUAD>& table) {
  std::vector<PALETTEENTRY> entries;
  entries.reserve(table.size());
  for (const RGBQUAD& q : table) entries.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
  return entries;
}

// Compares only red, green and blue; tables of different length never match.
bool SameColors(HPALETTE palette, const std::vector<RGBQUAD>& table) {
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
  GetPaletteEntries(palette, 0, static_cast<std::uint32_t>(entries.size()), entries.data());
  if (entries.size() != table.size()) return false;
  for (std::size_t i = 0; i < table.size(); ++i)
    if (entries[i].peRed != table[i].rgbRed || entries[i].peGreen != table[i].rgbGreen ||
        entries[i].peBlue != table[i].rgbBlue)
      return false;
  return true;
}

// Fills a bitmap with white (the nearest entry of an indexed table).
void FillWhite(BitmapObject& bitmap) {
  if (bitmap.height == 0 || bitmap.width == 0) return;
  const PixelCodec codec(bitmap.format);
  // An indexed layout takes the index of the entry nearest white; a direct one takes the white
  // value itself.
  const std::uint32_t white =
      codec.Indexed() ? NearestIndex(codec.Table(), codec.TableSize(), kWhite) : kWhite;
  codec.Fill(bitmap.Row(0), 0, bitmap.width, white);
  for (int y = 1; y < bitmap.height; ++y)
    std::memcpy(bitmap.Row(y), bitmap.Row(0), static_cast<std::size_t>(bitmap.stride));
}

// Copies the top-left part two bitmaps of one layout share.
void CopyOverlap(const BitmapObject& from, BitmapObject& to) {
  // Both reading and writing use the source's codec, which works because SetSize builds the new
  // object in the old one's layout; copying 10x5 into 20x3 moves 10 columns of 3 rows.
  const int width = std::min(from.width, to.width);
  const PixelCodec codec(from.format);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
  for (int y = 0; y < std::min(from.height, to.height); ++y) {
    codec.Read(from.Row(y), 0, width, row.data());
    codec.Write(to.Row(y), 0, width, row.data());
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The state behind a TBitmap

class TBitmap::Impl {
 public:
  // The bitmap's canvas: a memory device context holding the bitmap, made on
  // first use; drawing on it signals a change of the bitmap.
  class BitmapCanvas : public TCanvas {
   public:
    explicit BitmapCanvas(TBitmap& owner) : owner_(owner) {}
    ~BitmapCanvas() override {
      if (HandleAllocated()) {
        const HDC dc = Handle();
        // The canvas detaches the context before deleting it, and deletes it only if it still
        // exists.
        SetHandle(0);
        if (Exists(dc)) DeleteDC(dc);
      }
    }
    void Changed() override {
      TCanvas::Changed();
      owner_.NotifyChanged();
    }
    // Puts the bitmap's current object (or the stock one) into the context.
    void Follow(HBITMAP bitmap) {
      // When there is no object, the stock monochrome bitmap goes in, so the context no longer
      // holds the one being freed.
      if (HandleAllocated()) SelectObject(Handle(), bitmap ? bitmap : StockMonoBitmap());
    }

   protected:
    void CreateHandle() override {
      const HDC dc = CreateCompatibleDC(0);
      // A context made while the bitmap is empty keeps its default bitmap until Follow selects
      // one.
      if (owner_.impl_->handle) SelectObject(dc, owner_.impl_->handle);
      SetHandle(dc);
    }

   private:
    TBitmap& owner_;
  };

  HBITMAP handle = 0;
  BitmapFormat format = BitmapFormat::Device();  // also kept while empty
  HPALETTE palette = 0;                           // owned
  HBITMAP mask = 0;                               // owned
  std::unique_ptr<BitmapCanvas> canvas;

  BitmapObject* Object() const { return handle ? FindBitmap(handle) : nullptr; }
  // The layout of the picture (its object's, whose colour table a DC may
  // have changed, or the one kept while empty).
  BitmapFormat& Format() { return handle ? FindBitmap(handle)->format : format; }

  // Makes `next` (owned from now on, possibly 0) the bitmap's object and
  // frees the one it replaces.
  void Replace(HBITMAP next) {
    if (next == handle) return;
    // Saves the outgoing layout, so an empty bitmap keeps it for its next picture.
    if (handle) format = FindBitmap(handle)->format;
    if (canvas) canvas->Follow(next);
    DeleteOwned(handle);
    handle = next;
    if (next) format = FindBitmap(next)->format;
  }

  void SetPalette(HPALETTE next) {
    if (next == palette) return;
    DeleteOwned(palette);
    palette = next;
  }
};

// ---------------------------------------------------------------------------
// TBitmap

TBitmap::TBitmap() : impl_(std::make_unique<Impl>()) {}

TBitmap::~TBitmap() {
  // The canvas goes first, so its context no longer holds the object deleted next.
  impl_->canvas.reset();
  DeleteOwned(impl_->handle);
  DeleteOwned(impl_->mask);
  DeleteOwned(impl_->palette);
}

void TBitmap::NotifyChanged() { Changed(this); }

// Empty means no object; width_ or height_ may still be nonzero, as after loading a 0x5 picture.
bool TBitmap::GetEmpty() const { return impl_->handle == 0; }

void TBitmap::SetWidth(int value) { SetSize(value, height_); }

void TBitmap::SetHeight(int value) { SetSize(width_, value); }

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  HBITMAP next = 0;
  // A zero side leaves no object but still stores the other side.
  if (width > 0 && height > 0) {
    next = NewBitmapOrRaise(impl_->Format(), width, height);
    BitmapObject& object = *FindBitmap(next);
    // The new object starts white and receives the old overlap: resizing 4x4 to 6x2 keeps the top
    // 4x2 pixels and leaves a white 2x2 strip on the right.
    FillWhite(object);
    if (const BitmapObject* old = impl_->Object()) CopyOverlap(*old, object);
  }
  impl_->Replace(next);
  width_ = width;
  height_ = height;
  NotifyChanged();
}

TPixelFormat TBitmap::PixelFormat() const { return PixelFormatOf(impl_->Format()); }

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format > pfCustom) RaiseInvalidPixelFormat();
  if (format == PixelFormat()) return;
  const BitmapFormat target = TargetFormat(format, impl_->palette);
  if (BitmapObject* object = impl_->Object()) {
    // Only a picture no other device context holds may give up its memory.
    const int ownSelections = impl_->canvas && impl_->canvas->HandleAllocated() ? 1 : 0;
    // With the canvas's context made, one selection is its own; a higher count means another
    // context holds the object, so it is converted into a copy instead.
    impl_->Replace(object->selections <= ownSelections ? ConvertBitmapTaking(*object, target)
                                                       : ConvertBitmap(*object, target));
  } else
    impl_->format = target;
  NotifyChanged();
}

THandleType TBitmap::HandleType() const {
  return impl_->Format().deviceDependent ? bmDDB : bmDIB;
}

void TBitmap::SetHandleType(THandleType type) {
  if (type == HandleType()) return;
  // Going to DIB gives 1 bit for a monochrome device bitmap and 32 bits for anything else.
  if (type == bmDDB)
    SetPixelFormat(pfDevice);
  else
    SetPixelFormat(impl_->Format().MonochromeDdb() ? pf1bit : pf32bit);
}

bool TBitmap::Monochrome() const {
  const BitmapFormat& f = impl_->Format();
  if (f.bitsPerPixel != 1) return false;
  // A 1-bit device picture always counts; a 1-bit DIB counts only with black then white, so a
  // white-then-black table answers false.
  return f.deviceDependent ||
         (f.colors.size() == 2 && RgbFromQuad(f.colors[0]) == kBlack &&
          RgbFromQuad(f.colors[1]) == kWhite);
}

void* TBitmap::ScanLine(int row) {
  BitmapObject* object = impl_->Object();
  if (object == nullptr || row < 0 || row >= object->height) RaiseScanLineError();
  return object->Row(row);
}

HBITMAP TBitmap::Handle() { return impl_->handle; }

// Takes ownership of the handle, frees the previous object and takes the sides from the new
// object; 0 empties the bitmap to 0x0.
void TBitmap::SetHandle(HBITMAP bitmap) {
  if (bitmap == impl_->handle) return;
  const BitmapObject* object = bitmap ? FindBitmap(bitmap) : nullptr;
  impl_->Replace(bitmap);
  width_ = object ? object->width : 0;
  height_ = object ? object->height : 0;
  NotifyChanged();
}

// Hands the object to the caller without freeing it; the bitmap becomes 0x0 but keeps the layout
// for its next picture.
HBITMAP TBitmap::ReleaseHandle() {
  const HBITMAP bitmap = impl_->handle;
  if (bitmap == 0) return 0;
  if (impl_->canvas) impl_->canvas->Follow(0);
  impl_->format = FindBitmap(bitmap)->format;
  impl_->handle = 0;
  width_ = height_ = 0;
  NotifyChanged();
  return bitmap;
}

HPALETTE TBitmap::GetPalette() {
  const BitmapFormat& f = impl_->Format();
  if (!f.Indexed() || f.deviceDependent) return impl_->palette;
  // An indexed DIB's palette is rebuilt when it is missing or when a context has changed the
  // table, so the answer matches the picture.
  if (impl_->palette == 0 || !SameColors(impl_->palette, f.colors)) {
    LOGPALETTE log;
    log.palPalEntry = EntriesOf(f.colors);
    impl_->SetPalette(CreatePalette(log));
  }
  return impl_->palette;
}

void TBitmap::SetPalette(HPALETTE palette) {
  if (palette != 0) FindPalette(palette);  // a stale handle is refused here
  impl_->SetPalette(palette);
  BitmapFormat& f = impl_->Format();
  if (palette != 0 && f.Indexed() && !f.deviceDependent) {
    // Takes at most 2^bits entries, for example 16 for a 4-bit picture; a shorter palette shortens
    // the table.
    std::vector<PALETTEENTRY> entries(std::size_t{1} << f.bitsPerPixel);
    entries.resize(GetPaletteEntries(palette, 0, static_cast<std::uint32_t>(entries.size()),
                                     entries.data()));
    f.colors = QuadsOf(entries);
  }
  SetPaletteModified(true);
  NotifyChanged();
}

// Builds a fresh mask on every call and frees the previous one; pixels of the transparent colour
// get bit 1 and the rest 0, and the bitmap keeps ownership.
HBITMAP TBitmap::MaskHandle() {
  const BitmapObject* object = impl_->Object();
  if (object == nullptr) return 0;
  DeleteOwned(impl_->mask);
  impl_->mask = NewBitmapOrRaise(BitmapFormat::MonochromeDevice(), object->width, object->height);
  BitmapObject& mask = *FindBitmap(impl_->mask);
  const Rgb key = RgbFromColorref(ColorToRGB(TransparentColor()));
  const PixelCodec reader(object->format);
  const PixelCodec writer(mask.format);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(object->width));
  for (int y = 0; y < object->height; ++y) {
    reader.Read(object->Row(y), 0, object->width, row.data());
    // Compares colours, not raw values, so two indexes with the same table colour are both
    // transparent.
    for (auto& value : row) value = reader.ColorOf(value) == key ? 1u : 0u;
    writer.Write(mask.Row(y), 0, object->width, row.data());
  }
  return impl_->mask;
}

TColor TBitmap::TransparentColor() {
  // A fixed colour wins; otherwise the first pixel of the last row decides, and an empty bitmap
  // answers clDefault.
  if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return transparentColor_;
  const BitmapObject* object = impl_->Object();
  if (object == nullptr) return clDefault;
  return static_cast<TColor>(ColorrefFromRgb(PixelColor(*object, 0, object->height - 1)));
}

void TBitmap::SetTransparentColor(TColor color) {
  if (color == transparentColor_) return;
  transparentColor_ = color;
  transparentMode_ = color == clDefault ? tmAuto : tmFixed;
  NotifyChanged();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
  if (mode == transparentMode_) return;
  // Fixing pins the colour in effect; with no picture that colour is clDefault, so the mode stays
  // automatic.
  SetTransparentColor(mode == tmAuto ? clDefault : TransparentColor());
}

TCanvas& TBitmap::Canvas() {
  if (!impl_->canvas) impl_->canvas = std::make_unique<Impl::BitmapCanvas>(*this);
  return *impl_->canvas;
}

// ---------------------------------------------------------------------------
// Copying and drawing

void TBitmap::Assign(TPersistent* source) {
  if (source == this) return;
  if (source == nullptr) {
    // Null empties the bitmap but, through Replace, keeps its layout.
    impl_->Replace(0);
    width_ = height_ = 0;
    NotifyChanged();
    return;
  }
  auto* other = dynamic_cast<TBitmap*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  const BitmapObject* object = other->impl_->Object();
  impl_->Replace(object ? ConvertBitmap(*object, object->format) : 0);
  impl_->format = other->impl_->Format();
  // The palette is duplicated, so each bitmap frees only its own.
  impl_->SetPalette(other->impl_->palette ? CopyPalette(other->impl_->palette) : 0);
  width_ = other->width_;
  height_ = other->height_;
  transparentMode_ = other->transparentMode_;
  transparentColor_ = other->transparentColor_;
  if (GetTransparent() != other->GetTransparent()) SetTransparent(other->GetTransparent());
  NotifyChanged();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
  // Stretches the whole picture to rect from its own canvas's context using the destination's copy
  // mode, keyed on the transparent colour when transparent.
  if (GetEmpty()) return;
  const HDC source = Canvas().Handle();
  const HDC destination = canvas.Handle();
  if (GetTransparent())
    StretchBltTransparent(destination, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0,
                          0, width_, height_, canvas.CopyMode(),
                          RgbFromColorref(ColorToRGB(TransparentColor())));
  else
    StretchBlt(destination, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0,
               width_, height_, canvas.CopyMode());
}

// ---------------------------------------------------------------------------
// BMP files

void TBitmap::LoadFromStream(TStream& stream) {
  const HBITMAP loaded = ReadBmp(stream);
  const BitmapObject& object = *FindBitmap(loaded);
  const int width = object.width;
  const int height = object.height;
  // The old palette is dropped; GetPalette rebuilds one from the loaded table.
  impl_->SetPalette(0);
  // A picture with a zero side keeps only its layout and sides; its object is removed.
  if (width == 0 || height == 0) {
    impl_->format = object.format;
    RemoveObject(loaded);
    impl_->Replace(0);
  } else {
    impl_->Replace(loaded);
  }
  width_ = width;
  height_ = height;
  NotifyChanged();
}

void TBitmap::SaveToStream(TStream& stream) {
  if (const BitmapObject* object = impl_->Object()) {
    WriteBmp(stream, *object);
    return;
  }
  // An empty bitmap keeps its format and whichever side it has.
  BitmapObject empty;
  // The header describes rows by width and depth, though no pixel data exists.
  empty.format = impl_->Format();
  empty.width = width_;
  empty.height = height_;
  empty.stride = static_cast<std::int32_t>(RowStride(width_, impl_->Format().bitsPerPixel));
  WriteBmp(stream, empty);
}

}  // namespace platform
