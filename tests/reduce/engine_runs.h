// Running a dither engine over a picture, for the engine and driver tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "reduce/color_lookup.h"
#include "reduce/reduce_pictures.h"
#include "reduce/reduction_methods.h"

namespace gif::testing_reduce {

using LookupMaker = std::function<std::unique_ptr<TColorLookup>()>;

// Every pixel through the engine's virtual MapPixel, rows in the engine's
// serpentine order; the indices rows from the top.
std::vector<std::uint8_t> RunGeneric(DitherMethod method, const std::vector<Rgb>& pixels,
                                     int width, int height, TColorLookup& lookup);
// The picture as a 24-bit bitmap through MapPixelsFast into an 8-bit writer.
std::vector<std::uint8_t> RunFast(DitherMethod method, const std::vector<Rgb>& pixels, int width,
                                  int height, TColorLookup& lookup);

// A lookup that notes every colour it is asked for and answers as another.
class RecordingLookup final : public TColorLookup {
 public:
  explicit RecordingLookup(TColorLookup& inner) : TColorLookup(0), inner_(inner) {
    SetColorCount(inner.ColorCount());
  }
  std::uint8_t MatchColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          std::uint8_t& outRed, std::uint8_t& outGreen,
                          std::uint8_t& outBlue) override {
    asked.push_back({red, green, blue});
    return inner_.MatchColor(red, green, blue, outRed, outGreen, outBlue);
  }
  std::vector<Rgb> asked;

 private:
  TColorLookup& inner_;
};

}  // namespace gif::testing_reduce
