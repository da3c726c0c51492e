#include "reduce/reduce_bitmap.h"

#include "gif/model/gif_exception.h"
#include "gif/model/gif_messages.h"
#include "reduce/color_lookup.h"
#include "reduce/dib.h"
#include "reduce/dither_engine.h"
#include "reduce/pixel_mapping.h"
#include "reduce/reduction_parts.h"

namespace gif {

namespace {

constexpr std::int64_t kMonochromeSwitchPixels = 500000;

// What the driver holds while it works, released on every way out in the
// order lookup, engine, writer (whose destruction hands the picture over
// and may raise), reader, palette. The destructor's body releases the first
// three (the writer outside unique_ptr, whose release must not raise); the
// members' own destruction then releases the reader and the palette.
class Holdings {
 public:
  Holdings() = default;
  ~Holdings() noexcept(false) {
    lookup.reset();
    engine.reset();
    ReleaseWriter();
  }
  Holdings(const Holdings&) = delete;
  Holdings& operator=(const Holdings&) = delete;

  struct PaletteSlot {
    platform::HPALETTE handle = 0;
    ~PaletteSlot() {
      if (handle != 0) platform::DeleteObject(handle);
    }
  } palette;
  std::unique_ptr<TDIBReader> reader;
  std::unique_ptr<TDIBWriter> writer;
  std::unique_ptr<TDitherEngine> engine;
  std::unique_ptr<TColorLookup> lookup;

 private:
  // The writer's destructor may raise; unique_ptr's reset may not, so the
  // writer is taken out first and deleted here.
  void ReleaseWriter() { delete writer.release(); }
};

void CheckBits(ReductionMethod method, std::int32_t bits) {
  if (method == OptimizedBits && (bits < 0 || bits > 8))
    RaiseGifError(messages::kInvalidPaletteBits);
}

}  // namespace

std::unique_ptr<platform::TBitmap> ReduceBitmap(platform::TBitmap& source, ReductionMethod method,
                                                DitherMethod dither, std::int32_t bits,
                                                platform::HPALETTE callerPalette) {
  CheckBits(method, bits);
  auto result = std::make_unique<platform::TBitmap>();
  if (method == KeepColors) {
    result->Assign(&source);
    ForcePixelFormat(*result, platform::pf24bit);
    return result;
  }
  // Matters only for an early way out: the hand-over replaces the picture.
  if (static_cast<std::int64_t>(source.GetWidth()) * source.GetHeight() > kMonochromeSwitchPixels)
    ForcePixelFormat(*result, platform::pf1bit);
  {
    // The early ways out give the (empty) result and raise nothing.
    Holdings held;
    held.reader = std::make_unique<TDIBReader>(source, platform::pf24bit);
    if (method > CallerPalette) return result;
    held.palette.handle = MethodPalette(method, *held.reader, bits, callerPalette);
    held.lookup = MethodLookup(method, held.palette.handle);
    if (held.lookup->ColorCount() == 0) return result;
    held.engine = CreateDitherEngine(dither, source.GetWidth(), *held.lookup);
    if (held.engine == nullptr) return result;
    held.writer = std::make_unique<TDIBWriter>(*result, platform::pf8bit, source.GetWidth(),
                                               source.GetHeight(), held.palette.handle);
    MapPixelsFast(*held.reader, *held.writer, *held.engine);
  }
  return result;
}

}  // namespace gif
