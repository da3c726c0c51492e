// Block transfers through ternary raster operations: BitBlt, StretchBlt,
// PatBlt and FillRect.
//
// A raster operation's bits 16-23 are its truth table: the result bit for
// pattern P, source S and destination D is bit (P << 2 | S << 1 | D) of that
// byte. It is applied bitwise to pixel values of the destination's kind:
// colours (0x00RRGGBB) for direct-colour bitmaps, indices for indexed ones.
// Source pixels and the brush are first turned into such values.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/gdi_objects.h"
#include "platform/screen.h"
#include "platform/system_error.h"

namespace platform {

using namespace gdi;

namespace {

// The truth-table bits with S set (mask 0xCC) are compared with those with S clear (0x33); equal
// halves mean the result ignores the source. SRCCOPY 0xCC gives 0x33 against 0, so it uses it;
// PATCOPY 0xF0 gives 0x30 against 0x30, so it does not.
constexpr bool UsesSource(std::uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
// The same test on the P bit (bit 2 of the index) compares the upper nibble with the lower.
constexpr bool UsesPattern(std::uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }
// And on the D bit (bit 0), comparing odd positions with even ones.
constexpr bool UsesDestination(std::uint8_t code) {
  return ((code >> 1) & 0x55) != (code & 0x55);
}

// One axis of a transfer: destination coordinates [destStart, destStart +
// destCount) sample source coordinates [sourceStart, sourceStart + sourceCount)
// at their centres, in reverse order when mirrored.
struct Axis {
  std::int64_t destStart = 0, destCount = 0, sourceStart = 0, sourceCount = 0;
  bool mirror = false;

  bool Identity() const { return destCount == sourceCount && !mirror; }
  std::int64_t SourceAt(std::int64_t d) const {
    const std::int64_t i = d - destStart;
    // The centre of destination pixel i falls at source position (i + 0.5) * sourceCount /
    // destCount, rounded down: with destCount 4 and sourceCount 2, i = 0..3 map to 0, 0, 1, 1, and
    // mirrored to 1, 1, 0, 0. destCount is never 0 here, as Execute returns earlier.
    std::int64_t j = (2 * i + 1) * sourceCount / (2 * destCount);
    if (mirror) j = sourceCount - 1 - j;
    return sourceStart + j;
  }
};

// A start and a signed extent as a start and a count; true when mirrored.
bool Normalize(std::int64_t start, std::int64_t extent, std::int64_t& from, std::int64_t& count) {
  // E.g. start 10 and extent -4 give from 6, count 4, mirrored.
  from = extent < 0 ? start + extent : start;
  count = extent < 0 ? -extent : extent;
  return extent < 0;
}

struct Source {
  const BitmapObject* bitmap = nullptr;
  const DcObject* dc = nullptr;
  TPoint origin;  // the source coordinates of the bitmap's top-left pixel
  Axis x, y;
};

struct Transfer {
  const DcObject* destDc = nullptr;
  BitmapObject* dest = nullptr;
  TRect area;  // destination pixels to draw
  std::uint8_t code = 0;
  const BrushObject* brush = nullptr;
  std::optional<Source> source;
  std::optional<Rgb> transparent;
};

// Turns source pixel values into destination values.
class SourceMap {
 public:
  // Chooses the conversion once per transfer so Apply only does lookups or comparisons per pixel:
  // monochrome to monochrome and direct colour to direct colour stay unchanged, a monochrome or
  // indexed source otherwise uses a 256-entry table, direct colour into monochrome compares with
  // the source's background, and direct colour into an indexed destination searches its nearest
  // entry.
  SourceMap(const PixelCodec& source, const BitmapFormat& sourceFormat, const DcObject& sourceDc,
            const PixelCodec& dest, const BitmapFormat& destFormat, const DcObject& destDc) {
    const bool monoSource = sourceFormat.MonochromeDdb();
    const bool monoDest = destFormat.MonochromeDdb();
    const Rgb background = RgbFromColorref(sourceDc.backgroundColor);
    if (monoSource && monoDest) return;  // identity
    if (monoSource) {
      kind_ = Kind::Table;
      table_[0] = ToDest(dest, RgbFromColorref(destDc.textColor));
      table_[1] = ToDest(dest, RgbFromColorref(destDc.backgroundColor));
    } else if (source.Indexed()) {
      // Indices into an identical table can be copied unchanged.
      if (dest.Indexed() && !monoDest && SameTable(source, dest)) return;
      kind_ = Kind::Table;
      for (int i = 0; i < 256; ++i) {
        const Rgb c = source.ColorOf(static_cast<std::uint32_t>(i));
        table_[i] = monoDest ? (c == background ? 1u : 0u) : ToDest(dest, c);
      }
    } else if (monoDest) {
      kind_ = Kind::EqualsKey;
      key_ = background;
    } else if (dest.Indexed()) {
      kind_ = Kind::Nearest;
      nearest_ = std::make_unique<NearestColor>(dest.Table(), dest.TableSize());
    }
  }

  void Apply(const std::uint32_t* raw, std::uint32_t* out, int n) {
    switch (kind_) {
      case Kind::Identity: std::copy_n(raw, n, out); break;
      case Kind::Table:
        // Only the low byte indexes the table, so any raw value stays within its 256 entries.
        for (int i = 0; i < n; ++i) out[i] = table_[raw[i] & 0xFF];
        break;
      case Kind::EqualsKey:
        for (int i = 0; i < n; ++i) out[i] = raw[i] == key_ ? 1u : 0u;
        break;
      case Kind::Nearest:
        for (int i = 0; i < n; ++i) out[i] = nearest_->Find(raw[i]);
        break;
    }
  }

  static std::uint32_t ToDest(const PixelCodec& dest, Rgb color) {
    return dest.Indexed() ? NearestIndex(dest.Table(), dest.TableSize(), color) : color;
  }

 private:
  enum class Kind : std::uint8_t { Identity, Table, EqualsKey, Nearest };

  static bool SameTable(const PixelCodec& a, const PixelCodec& b) {
    return a.TableSize() == b.TableSize() &&
           std::equal(a.Table(), a.Table() + a.TableSize(), b.Table());
  }

  Kind kind_ = Kind::Identity;
  std::array<std::uint32_t, 256> table_{};
  Rgb key_ = 0;
  std::unique_ptr<NearestColor> nearest_;
};

// Common codes take direct loops; any other code is evaluated bitwise as an OR of minterms, one
// per set bit of its truth table. E.g. 0x11 has bits 0 and 4, giving ~P&~S&~D | P&~S&~D = ~(S|D).
// mask keeps negations inside the destination's value bits.
void ApplyRop(std::uint8_t code, std::uint32_t p, const std::uint32_t* s, const std::uint32_t* d,
              std::uint32_t* r, int n, std::uint32_t mask) {
  switch (code) {
    case 0xCC: for (int i = 0; i < n; ++i) r[i] = s[i]; break;             // SRCCOPY
    case 0x33: for (int i = 0; i < n; ++i) r[i] = ~s[i] & mask; break;     // NOTSRCCOPY
    case 0x88: for (int i = 0; i < n; ++i) r[i] = s[i] & d[i]; break;      // SRCAND
    case 0xEE: for (int i = 0; i < n; ++i) r[i] = s[i] | d[i]; break;      // SRCPAINT
    case 0x66: for (int i = 0; i < n; ++i) r[i] = s[i] ^ d[i]; break;      // SRCINVERT
    case 0xF0: for (int i = 0; i < n; ++i) r[i] = p; break;                // PATCOPY
    case 0x5A: for (int i = 0; i < n; ++i) r[i] = p ^ d[i]; break;         // PATINVERT
    case 0x55: for (int i = 0; i < n; ++i) r[i] = ~d[i] & mask; break;     // DSTINVERT
    case 0x00: for (int i = 0; i < n; ++i) r[i] = 0; break;                // BLACKNESS
    case 0xFF: for (int i = 0; i < n; ++i) r[i] = mask; break;             // WHITENESS
    default:
      for (int i = 0; i < n; ++i) {
        std::uint32_t v = 0;
        for (int bit = 0; bit < 8; ++bit)
          if ((code >> bit) & 1)
            v |= ((bit & 4) ? p : ~p) & ((bit & 2) ? s[i] : ~s[i]) & ((bit & 1) ? d[i] : ~d[i]);
        r[i] = v & mask;
      }
      break;
  }
}

// Narrows the destination range [from, to) on one axis to the coordinates
// whose source coordinate lies in [low, high); the mapping is monotonic.
void ClipToSource(const Axis& axis, std::int64_t low, std::int64_t high, std::int32_t& from,
                  std::int32_t& to) {
  // Scans inward from both ends; since the mapping is monotonic, the coordinates inside form one
  // run.
  auto inside = [&](std::int64_t d) {
    const std::int64_t s = axis.SourceAt(d);
    return s >= low && s < high;
  };
  while (from < to && !inside(from)) ++from;
  while (to > from && !inside(to - 1)) --to;
}

// Copies rows as bytes when nothing needs converting: SRCCOPY, no transparent colour, whole-byte
// pixels, no scaling or mirroring and one layout on both sides.
bool CopyFast(const Transfer& t) {
  const Source& src = *t.source;
  const int bits = t.dest->format.bitsPerPixel;
  if (t.code != 0xCC || t.transparent || bits < 8 || !src.x.Identity() || !src.y.Identity() ||
      !SameLayout(src.bitmap->format, t.dest->format))
    return false;
  const int bytesPerPixel = bits / 8;
  const auto count = static_cast<std::size_t>(t.area.Width()) * bytesPerPixel;
  // Within one bitmap, a source above the destination is copied bottom-up so no source row is
  // overwritten before it is read: rows 0-9 copied to 5-14 start at row 14. memmove handles
  // overlap within a row.
  const bool upward = src.bitmap == t.dest && src.y.SourceAt(t.area.Top) < t.area.Top;
  for (int k = 0; k < t.area.Height(); ++k) {
    const int y = upward ? t.area.Bottom - 1 - k : t.area.Top + k;
    const auto sy = static_cast<int>(src.y.SourceAt(y) - src.origin.Y);
    const auto sx = static_cast<int>(src.x.SourceAt(t.area.Left) - src.origin.X);
    std::memmove(t.dest->Row(y) + static_cast<std::ptrdiff_t>(t.area.Left) * bytesPerPixel,
                 src.bitmap->Row(sy) + static_cast<std::ptrdiff_t>(sx) * bytesPerPixel, count);
  }
  return true;
}

// Clips the area to the source, tries the byte copy, then for each row reads source values, maps
// them, reads the destination when needed, applies the operation and writes the result.
void Run(Transfer& t) {
  if (t.source) {
    const Source& src = *t.source;
    // Destination pixels whose source falls outside the source bitmap are left undrawn.
    ClipToSource(src.x, src.origin.X, src.origin.X + src.bitmap->width, t.area.Left, t.area.Right);
    ClipToSource(src.y, src.origin.Y, src.origin.Y + src.bitmap->height, t.area.Top,
                 t.area.Bottom);
  }
  if (t.area.IsEmpty() || (t.source && CopyFast(t))) return;

  const int n = t.area.Width();
  const PixelCodec destCodec(t.dest->format);
  const std::uint32_t mask = destCodec.ValueMask();
  std::uint32_t pattern = 0;
  // The brush is solid, so one value serves every pixel: for a monochrome destination, 1 when it
  // equals the destination's background colour.
  if (UsesPattern(t.code)) {
    const Rgb brush = RgbFromColorref(t.brush->color);
    pattern = t.dest->format.MonochromeDdb()
                  ? (brush == RgbFromColorref(t.destDc->backgroundColor) ? 1u : 0u)
                  : SourceMap::ToDest(destCodec, brush);
  }
  std::vector<std::uint32_t> raw(n), s(n), d(n), r(n);
  std::vector<int> columns;
  std::optional<PixelCodec> sourceCodec;
  std::optional<SourceMap> map;
  if (t.source) {
    const Source& src = *t.source;
    sourceCodec.emplace(src.bitmap->format);
    map.emplace(*sourceCodec, src.bitmap->format, *src.dc, destCodec, t.dest->format, *t.destDc);
    columns.resize(n);
    // Source columns relative to the bitmap, computed once for all rows.
    for (int i = 0; i < n; ++i)
      columns[i] = static_cast<int>(src.x.SourceAt(t.area.Left + i) - src.origin.X);
  }
  // Transparency needs the destination too, to restore it where the source shows the key colour.
  const bool readDest = UsesDestination(t.code) || t.transparent.has_value();
  const bool upward = t.source && t.source->bitmap == t.dest &&
                      t.source->y.SourceAt(t.area.Top) < t.area.Top;
  for (int k = 0; k < t.area.Height(); ++k) {
    const int y = upward ? t.area.Bottom - 1 - k : t.area.Top + k;
    std::uint8_t* destRow = t.dest->Row(y);
    if (t.source) {
      const Source& src = *t.source;
      const std::uint8_t* sourceRow =
          src.bitmap->Row(static_cast<int>(src.y.SourceAt(y) - src.origin.Y));
      if (src.x.Identity())
        sourceCodec->Read(sourceRow, columns[0], n, raw.data());
      else
        sourceCodec->ReadAt(sourceRow, columns.data(), n, raw.data());
      map->Apply(raw.data(), s.data(), n);
    }
    if (readDest) destCodec.Read(destRow, t.area.Left, n, d.data());
    ApplyRop(t.code, pattern, s.data(), d.data(), r.data(), n, mask);
    // The key is compared with the source's own colour, before mapping; such pixels keep their
    // destination value.
    if (t.transparent)
      for (int i = 0; i < n; ++i)
        if (sourceCodec->ColorOf(raw[i]) == *t.transparent) r[i] = d[i];
    destCodec.Write(destRow, t.area.Left, n, r.data());
  }
}

// Ends are summed in 64 bits and clamped to the 32-bit range, so a left edge of 2^31 - 10 with
// width 100 gives a right edge of INT32_MAX instead of wrapping.
TRect ClampedRect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
  return Rect(ClampToInt32(left), ClampToInt32(top), ClampToInt32(left + width),
              ClampToInt32(top + height));
}

// Fills in the source of a transfer whose destination rectangle (before
// clipping) is `dest`; false (last error set) when the screen cannot be read.
bool ResolveSource(Transfer& t, const DcObject& dc, BitmapObject& screenPixels, std::int64_t sx,
                   std::int64_t sy, std::int64_t sw, std::int64_t sh, std::int64_t destLeft,
                   std::int64_t destTop, std::int64_t destWidth, std::int64_t destHeight,
                   bool mirrorX, bool mirrorY) {
  Source src;
  src.dc = &dc;
  std::int64_t left, top, width, height;
  // A source mirrored by a negative extent and a destination mirrored by its own cancel out: both
  // negative copy unmirrored.
  const bool flipX = Normalize(sx, sw, left, width) != mirrorX;
  const bool flipY = Normalize(sy, sh, top, height) != mirrorY;
  src.x = Axis{destLeft, destWidth, left, width, flipX};
  src.y = Axis{destTop, destHeight, top, height, flipY};
  if (dc.screen) {
    // A screen source is captured into screenPixels, and origin places that capture in source
    // coordinates.
    if (!ReadScreenArea(ClampedRect(left, top, width, height), screenPixels, src.origin))
      return false;
    src.bitmap = &screenPixels;
  } else {
    src.bitmap = FindBitmap(dc.bitmap);
  }
  t.source = src;
  return true;
}

// A plain copy of the screen into a 32-bit bitmap of the same layout reads
// the screen straight into the bitmap's rows (no second copy of the screen in
// memory). Answers false when the transfer is not such a copy.
bool CopyScreenDirectly(const Transfer& t, std::int64_t sx, std::int64_t sy, std::int64_t sw,
                        std::int64_t sh, std::int64_t left, std::int64_t top, std::int64_t w,
                        std::int64_t h, bool& result) {
  // Only a plain same-size copy into the 32-bit device layout qualifies.
  if (t.code != 0xCC || t.transparent || sw != w || sh != h || w <= 0 || h <= 0 ||
      !SameLayout(t.dest->format, BitmapFormat::Device()))
    return false;
  // The part of the destination area whose source lies on the monitor.
  const TRect monitor = ScreenBounds();
  TRect onScreen;
  // The source rectangle of the clipped area: its offset from the unclipped destination corner
  // added to the source corner.
  const TRect sourceOfArea = ClampedRect(sx + (t.area.Left - left), sy + (t.area.Top - top),
                                         t.area.Width(), t.area.Height());
  result = true;
  // When no part lies on the monitor, nothing is drawn and the transfer still succeeds.
  if (!IntersectRect(onScreen, sourceOfArea, Rect(0, 0, monitor.Width(), monitor.Height())))
    return true;
  // Back to destination coordinates: with sx -10 and left 0, source column 0 lands at destination
  // column 10.
  const std::int64_t destX = onScreen.Left - sx + left;
  const std::int64_t destY = onScreen.Top - sy + top;
  std::uint8_t* first = t.dest->Row(static_cast<int>(destY)) + 4 * destX;
  result = ReadScreenPixels(onScreen.Left, onScreen.Top, onScreen.Width(), onScreen.Height(),
                            first, t.dest->stride);
  return true;
}

bool Execute(HDC destination, std::int64_t x, std::int64_t y, std::int64_t width,
             std::int64_t height, HDC source, std::int64_t sx, std::int64_t sy, std::int64_t sw,
             std::int64_t sh, std::uint32_t rop, const BrushObject* brush,
             std::optional<Rgb> transparent) {
  Transfer t;
  t.destDc = FindDc(destination);
  if (t.destDc == nullptr) return false;
  t.code = static_cast<std::uint8_t>(rop >> 16);
  t.transparent = transparent;
  // A transparent colour needs the source even when the operation does not.
  const bool needsSource = UsesSource(t.code) || transparent.has_value();
  const DcObject* sourceDc = needsSource ? FindDc(source) : nullptr;
  // The screen can be read from but never drawn on.
  if (t.destDc->screen || (needsSource && sourceDc == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  t.dest = FindBitmap(t.destDc->bitmap);
  // An explicit brush, as FillRect passes, replaces the one selected into the destination.
  t.brush = brush ? brush : FindBrush(t.destDc->brush);
  std::int64_t left, top, w, h;
  const bool mirrorX = Normalize(x, width, left, w);
  const bool mirrorY = Normalize(y, height, top, h);
  // An empty rectangle, or a null brush for an operation using the pattern, draws nothing and
  // succeeds.
  if (w == 0 || h == 0 || (needsSource && (sw == 0 || sh == 0)) ||
      (UsesPattern(t.code) && t.brush->null))
    return true;
  // Clipped to the destination's drawing area before any source is read.
  IntersectRect(t.area, ClampedRect(left, top, w, h), DrawingArea(*t.destDc));
  if (t.area.IsEmpty()) return true;
  bool copied = false;
  // The direct screen path takes only unmirrored transfers; when it declines, the screen is
  // captured below instead.
  if (needsSource && sourceDc->screen && !mirrorX && !mirrorY &&
      CopyScreenDirectly(t, sx, sy, sw, sh, left, top, w, h, copied))
    return copied;
  // screenPixels must outlive Run, as the resolved source points at it.
  BitmapObject screenPixels;
  if (needsSource && !ResolveSource(t, *sourceDc, screenPixels, sx, sy, sw, sh, left, top, w, h,
                                    mirrorX, mirrorY))
    return false;
  Run(t);
  return true;
}

}  // namespace

namespace gdi {

// Source pixels of the transparent colour leave the destination as it was.
bool StretchBltTransparent(HDC destination, int x, int y, int width, int height, HDC source,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                           std::uint32_t rop, Rgb transparent) {
  return Execute(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                   sourceHeight, rop, nullptr, transparent);
}

}  // namespace gdi

bool BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, std::uint32_t rop) {
  // The source extents are the destination's, so nothing is scaled; a negative width negates both
  // and mirrors nothing.
  return Execute(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop,
                   nullptr, std::nullopt);
}

bool StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, std::uint32_t rop) {
  return Execute(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                   sourceHeight, rop, nullptr, std::nullopt);
}

bool PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop) {
  // A pattern-only entry point: an operation that reads the source is refused.
  if (UsesSource(static_cast<std::uint8_t>(rop >> 16))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return Execute(dc, x, y, width, height, 0, 0, 0, 0, 0, rop, nullptr, std::nullopt);
}

int FillRect(HDC dc, const TRect& rect, HBRUSH brush) {
  const BrushObject* fill = FindBrush(brush);
  // When FindBrush yields no brush, nothing is drawn and 0 is returned.
  if (fill == nullptr) return 0;
  return Execute(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), 0, 0, 0, 0, 0, PATCOPY,
                   fill, std::nullopt)
             ? 1
             : 0;
}

}  // namespace platform
