/*
 * Runs a dither engine two ways for comparison: RunGeneric feeds each pixel through MapPixel in
 * the engine's own scan order, RunFast converts the picture to a 24-bit bitmap and drives
 * MapPixelsFast into an 8-bit writer; both return indices top row first.
 */
#include "reduce/engine_runs.h"

#include "reduce/dib.h"
#include "reduce/pixel_mapping.h"
#include "reduce/reduction_parts.h"

namespace gif::testing_reduce {

std::vector<std::uint8_t> RunGeneric(DitherMethod method, const std::vector<Rgb>& pixels,
                                     int width, int height, TColorLookup& lookup) {
  const auto engine = CreateDitherEngine(method, width, lookup);
  std::vector<std::uint8_t> indices(pixels.size());
  for (int y = 0; y < height; ++y) {
    // The scan column leaves 0..width-1 at width on left-to-right rows and at -1 on right-to-left
    // ones; indexing by it puts each serpentine pixel in place.
    while (0 <= engine->ScanColumn() && engine->ScanColumn() < engine->RowWidth()) {
      const std::size_t at = static_cast<std::size_t>(y * width + engine->ScanColumn());
      std::uint8_t r, g, b;
      indices[at] = engine->MapPixel(pixels[at].r, pixels[at].g, pixels[at].b, r, g, b);
    }
    engine->EndRow();
  }
  return indices;
}

std::vector<std::uint8_t> RunFast(DitherMethod method, const std::vector<Rgb>& pixels, int width,
                                  int height, TColorLookup& lookup) {
  auto picture = MakePicture(width, height, pixels);
  platform::TBitmap target;
  {
    TDIBReader reader(*picture, platform::pf24bit);
    TDIBWriter writer(target, platform::pf8bit, width, height, 0);
    const auto engine = CreateDitherEngine(method, width, lookup);
    MapPixelsFast(reader, writer, *engine);
  }
  return IndicesOf(target);
}

}  // namespace gif::testing_reduce
