/*
 * Walks every row of the 24-bit source and writes one palette index per pixel into the 8-bit
 * target, either through the engine's virtual MapPixel or through a template copy of the walk that
 * calls MapRowWith with the engine's and lookup's exact classes. MapPixelsFast tries each known
 * engine class in turn; the first TryEngine whose class matches does the whole walk and answers
 * true, so the generic walk runs only when none matched.
 */
#include "reduce/pixel_mapping.h"

#include <cstddef>
#include <typeinfo>

#include "reduce/error_diffusion.h"

namespace gif {

void MapPixelsGeneric(TDIBReader& source, TDIBWriter& target, TDitherEngine& engine) {
  for (std::int32_t y = 0; y < source.Target().GetHeight(); ++y) {
    const std::uint8_t* src = source.RowAddress(y);
    std::uint8_t* dst = target.RowAddress(y);
    // Source pixels take 3 bytes and target indices 1, so the same starting column is scaled by 3
    // on the source side only; ScanColumn is where the engine starts this row's walk.
    src += 3 * static_cast<std::ptrdiff_t>(engine.ScanColumn());
    dst += engine.ScanColumn();
    // The walk stops once the column leaves 0..RowWidth-1 on either side, so it relies on MapPixel
    // moving ScanColumn by Step each time, or it would never end.
    while (0 <= engine.ScanColumn() && engine.ScanColumn() < engine.RowWidth()) {
      std::uint8_t red, green, blue;
      *dst = engine.MapPixel(src[2], src[1], src[0], red, green, blue);
      src += 3 * static_cast<std::ptrdiff_t>(engine.Step());
      dst += engine.Step();
    }
    engine.EndRow();
  }
}

namespace {

template <class Engine, class Lookup>
void MapRows(TDIBReader& source, TDIBWriter& target, Engine& engine, Lookup& lookup) {
  for (std::int32_t y = 0; y < source.Target().GetHeight(); ++y) {
    const std::uint8_t* src = source.RowAddress(y);
    std::uint8_t* dst = target.RowAddress(y);
    engine.MapRowWith(lookup, src, dst);
    // The qualified call binds EndRow to the exact class at compile time instead of going through
    // the virtual call.
    engine.Engine::EndRow();
  }
}

template <class Engine>
bool TryEngine(TDIBReader& source, TDIBWriter& target, TDitherEngine& engine) {
  // typeid of a reference gives the object's dynamic class, so only an exact match counts; a class
  // derived from Engine does not match and falls through to the next try.
  if (typeid(engine) != typeid(Engine)) return false;
  auto& exact = static_cast<Engine&>(engine);
  TColorLookup& lookup = *engine.Matcher();
  const std::type_info& kind = typeid(lookup);
  if (kind == typeid(TFastColorLookup))
    MapRows(source, target, exact, static_cast<TFastColorLookup&>(lookup));
  else if (kind == typeid(TNetscapeColorLookup))
    MapRows(source, target, exact, static_cast<TNetscapeColorLookup&>(lookup));
  else if (kind == typeid(TGrayScaleLookup))
    MapRows(source, target, exact, static_cast<TGrayScaleLookup&>(lookup));
  else if (kind == typeid(TMonochromeLookup))
    MapRows(source, target, exact, static_cast<TMonochromeLookup&>(lookup));
  else
    MapRows(source, target, exact, lookup);
  return true;
}

}  // namespace

void MapPixelsFast(TDIBReader& source, TDIBWriter& target, TDitherEngine& engine) {
  const bool done = TryEngine<TDitherEngine>(source, target, engine) ||
                    TryEngine<TFloydSteinbergDitherer>(source, target, engine) ||
                    TryEngine<TStuckiDitherer>(source, target, engine) ||
                    TryEngine<TSierraDitherer>(source, target, engine) ||
                    TryEngine<TJaJuNiDitherer>(source, target, engine) ||
                    TryEngine<TSteveArcheDitherer>(source, target, engine) ||
                    TryEngine<TBurkesDitherer>(source, target, engine);
  if (!done) MapPixelsGeneric(source, target, engine);
}

}  // namespace gif
