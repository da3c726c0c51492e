/*
 * Runs ReduceBitmap end to end: web-cube indices and table padding, KeepColors copies, early exits
 * that give empty bitmaps, the palette-bits range check, serpentine lookup order, one-pixel-wide
 * sources, and errors for sources without pixels. It also checks that every palette ReduceBitmap
 * creates is deleted, by probing the handles between two fresh palettes. GenericReduce chains
 * MethodPalette, MethodLookup, CreateDitherEngine and MapPixelsGeneric over a TDIBReader and
 * TDIBWriter. It serves as the reference the fast path must equal for each method and dither.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gif/model/gif_exception.h"
#include "platform/exceptions.h"
#include "reduce/dib.h"
#include "reduce/pixel_mapping.h"
#include "reduce/reduce_bitmap.h"
#include "reduce/reduce_pictures.h"
#include "reduce/reduction_parts.h"

namespace gif {
namespace {

using namespace testing_reduce;
using platform::PALETTEENTRY;

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255};

TEST(ReduceBitmap, CubeNearestOfFourCorners) {
  auto source = MakePicture(2, 2, {kBlack, kWhite, kRed, kBlue});
  // The expected indices fit 36·r + 6·g + b with six levels per channel: red gives 5·36 = 180,
  // blue gives 5, white gives 215.
  const auto result = ReduceBitmap(*source, WebCube216, Nearest, 8, 0);
  ASSERT_EQ(result->PixelFormat(), platform::pf8bit);
  EXPECT_EQ(IndicesOf(*result), std::vector<std::uint8_t>({0, 215, 180, 5}));
  const auto table = ColorTableOf(*result);
  ASSERT_EQ(table.size(), 256u);
  EXPECT_EQ(table[215], (PALETTEENTRY{255, 255, 255, 0}));
  // Only 216 cube colours are used; slots 216 to 255 of the 256-entry table are black.
  for (std::size_t i = 216; i < 256; ++i) EXPECT_EQ(table[i], (PALETTEENTRY{0, 0, 0, 0})) << i;
}

TEST(ReduceBitmap, KeepColorsCopiesTo24BitsAndLeavesTheSourceAlone) {
  // The 0×0 case checks that an empty source is still copied without error.
  for (auto [width, height] : {std::pair{3, 2}, std::pair{0, 0}}) {
    auto source = MakePhoto(width, height, 1);
    source->SetPixelFormat(platform::pf32bit);
    const auto result = ReduceBitmap(*source, KeepColors, FloydSteinberg, 8, 0);
    // The source keeps its 32-bit format; only the result is 24-bit.
    EXPECT_EQ(source->PixelFormat(), platform::pf32bit);
    EXPECT_EQ(result->PixelFormat(), platform::pf24bit);
    EXPECT_EQ(result->GetWidth(), width);
    // The source is switched to 24 bits only so that PixelsOf can read it for the comparison.
    source->SetPixelFormat(platform::pf24bit);
    EXPECT_EQ(PixelsOf(*result), PixelsOf(*source));
  }
}

// Early ways out give an empty bitmap, no error, and a 24-bit source; the
// result is switched to one bit first when the source has more than 500000
// pixels.
TEST(ReduceBitmap, EarlyWaysOutGiveAnEmptyBitmap) {
  struct Case {
    const char* name;
    int width;
    int height;
    int method;
    int dither;
    bool monochrome;
  };
  // A method of 10 and a dither of 7 or 9 fall outside their enums, and CallerPalette comes with
  // no palette. Exactly 500000 pixels stays non-monochrome, while 1001×500 = 500500 is over the
  // limit and gets a one-bit result.
  const std::vector<Case> cases = {
      {"method 10", 3, 2, 10, 0, false},
      {"dither 7", 3, 2, WebCube216, 7, false},
      {"caller palette 0", 3, 2, CallerPalette, 0, false},
      {"500000 pixels", 1000, 500, 10, 0, false},
      {"500500 pixels", 1001, 500, 10, 0, true},
      {"500500 pixels, dither 7", 1001, 500, BlackWhite, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = MakeUniform(c.width, c.height, kRed);
    source->SetPixelFormat(platform::pf32bit);
    const auto result = ReduceBitmap(*source, static_cast<ReductionMethod>(c.method),
                                     static_cast<DitherMethod>(c.dither), 8, 0);
    EXPECT_TRUE(result->GetEmpty());
    EXPECT_EQ(result->PixelFormat() == platform::pf1bit, c.monochrome);
    // The source is converted to 24 bits even on an early exit.
    EXPECT_EQ(source->PixelFormat(), platform::pf24bit);
  }
}

TEST(ReduceBitmap, PaletteBitsOutsideZeroToEightAreRefusedBeforeAnything) {
  // The source is still 32-bit after the throw, which shows the range is checked before the source
  // is converted.
  for (int bits : {9, -1, 32}) {
    auto source = MakePhoto(4, 4, 2);
    source->SetPixelFormat(platform::pf32bit);
    try {
      ReduceBitmap(*source, OptimizedBits, Nearest, bits, 0);
      ADD_FAILURE() << bits;
    } catch (const GIFException& e) {
      EXPECT_EQ(e.Message(), "Palette bits out of range (0 to 8)");
    }
    EXPECT_EQ(source->PixelFormat(), platform::pf32bit);
  }
  auto source = MakePhoto(4, 4, 2);
  // WebCube216 ignores the bits, so 9 is accepted there.
  EXPECT_NO_THROW(ReduceBitmap(*source, WebCube216, Nearest, 9, 0));
  // Both ends of the range, 0 and 8, are accepted and still give a 256-entry table.
  for (int bits : {0, 8}) {
    const auto result = ReduceBitmap(*source, OptimizedBits, Nearest, bits, 0);
    EXPECT_EQ(ColorTableOf(*result).size(), 256u);
  }
}

// With the cached lookup the first colour looked up in a cell decides it:
// (48,0,0) is nearer entry 0 and (55,0,0) entry 1, both in one cell. Rows
// are scanned in serpentine order.
TEST(ReduceBitmap, PixelsAreLookedUpInSerpentineOrder) {
  // The palette entries are 40 and 64 in red, with 52 between them. 48 is 8 from entry 0 and 16
  // from entry 1; 55 is 15 and 9 away. In case 2 row 1 runs right to left, so near1 is met first
  // and fixes its cell to entry 1, and near0 then also gets 1. In case 1 near0 ends row 0 and
  // fixes the cell to 0.
  const Rgb a{40, 0, 0}, near0{48, 0, 0}, near1{55, 0, 0};
  struct Case {
    const char* name;
    std::vector<Rgb> pixels;
    std::vector<std::uint8_t> indices;
  };
  const std::vector<Case> cases = {
      {"row 0's last before row 1's last", {a, a, near0, a, a, near1}, {0, 0, 0, 0, 0, 0}},
      {"row 1's last before its first", {a, a, a, near0, a, near1}, {0, 0, 0, 1, 0, 1}},
      {"row 2 left to right again", {a, a, a, a, a, a, near0, a, near1}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  PaletteHolder palette(MakePalette({a, {64, 0, 0}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = MakePicture(3, static_cast<int>(c.pixels.size()) / 3, c.pixels);
    const auto result = ReduceBitmap(*source, CallerPalette, Nearest, 8, palette.get());
    EXPECT_EQ(IndicesOf(*result), c.indices);
  }
  EXPECT_EQ(EntriesOf(palette.get()).size(), 2u);  // the caller's palette is not taken
}

// All four colours lie exactly on the cube, so Floyd–Steinberg passes no error on and each row
// gets its nearest index.
TEST(ReduceBitmap, OnePixelWideSourceMapsEveryRow) {
  auto source = MakePicture(1, 4, {kWhite, kRed, kBlue, kBlack});
  const auto result = ReduceBitmap(*source, WebCube216, FloydSteinberg, 8, 0);
  EXPECT_EQ(IndicesOf(*result), std::vector<std::uint8_t>({215, 180, 5, 0}));
}

TEST(ReduceBitmap, SourceWithoutPixelsFailsAtTheWriter) {
  // A 0×0 or 3×0 source reaches the writer, which throws this message.
  for (auto [width, height] : {std::pair{0, 0}, std::pair{3, 0}}) {
    platform::TBitmap source;
    source.SetPixelFormat(platform::pf24bit);
    source.SetSize(width, height);
    try {
      ReduceBitmap(source, WebCube216, Nearest, 8, 0);
      ADD_FAILURE() << "no error";
    } catch (const GIFException& e) {
      EXPECT_EQ(e.Message(), "Invalid image dimensions");
    }
  }
}

// GetObjectType throws for a handle it does not know, which counts as not alive.
bool Alive(platform::HGDIOBJ handle) {
  try {
    return platform::GetObjectType(handle) != 0;
  } catch (const platform::EInvalidGraphicOperation&) {
    return false;
  }
}

// Handles are never reused and grow: every palette made between two probes
// must be gone again.
TEST(ReduceBitmap, PalettesItMadeAreDeletedOnEveryWayOut) {
  // The first stock entry is recorded so the test can see that the shared default palette is
  // neither changed nor deleted.
  const PALETTEENTRY stockFirst =
      EntriesOf(platform::GetStockObject(platform::DEFAULT_PALETTE)).at(0);
  PaletteHolder caller(MakePalette({kRed, kBlue}));
  // Every method from SystemPalette20 to CallerPalette is tried, and Halftone256 is skipped when
  // no screen DC is available.
  for (int method = SystemPalette20; method <= CallerPalette; ++method) {
    if (method == Halftone256 && platform::GetDC(0) == 0) continue;  // needs a screen
    for (int width : {4, 0}) {
      SCOPED_TRACE(testing::Message() << "method " << method << " width " << width);
      auto source = MakePhoto(4, 3, 3);
      // Width 0 drives each method down its failure path, so palettes must also be freed when an
      // exception is thrown.
      if (width == 0) source->SetWidth(0);
      // The two empty palettes bracket the handles made in between; any palette still alive
      // between them was left behind.
      PaletteHolder before(MakePalette({}));
      try {
        ReduceBitmap(*source, static_cast<ReductionMethod>(method), Burkes, 3, caller.get());
      } catch (const platform::Exception&) {  // the writer's, or the quantizer's rows
        EXPECT_EQ(width, 0);
      }
      PaletteHolder after(MakePalette({}));
      for (platform::HGDIOBJ h = before.get() + 1; h < after.get(); ++h)
        EXPECT_FALSE(Alive(h) && platform::GetObjectType(h) == platform::OBJ_PAL) << h;
    }
  }
  EXPECT_EQ(EntriesOf(platform::GetStockObject(platform::DEFAULT_PALETTE)).at(0), stockFirst);
  EXPECT_TRUE(Alive(caller.get()));
}

// The driver's steps with the generic row walk: every pixel through the
// engine's virtual MapPixel and the lookup's virtual MatchColor.
std::unique_ptr<platform::TBitmap> GenericReduce(platform::TBitmap& source, ReductionMethod method,
                                                 DitherMethod dither, int bits,
                                                 platform::HPALETTE callerPalette) {
  // The inner block ends the writer before the result is returned, and the palette holder outlives
  // the writer that was given its handle.
  auto result = std::make_unique<platform::TBitmap>();
  TDIBReader reader(source, platform::pf24bit);
  PaletteHolder palette(MethodPalette(method, reader, bits, callerPalette));
  const auto lookup = MethodLookup(method, palette.get());
  const auto engine = CreateDitherEngine(dither, source.GetWidth(), *lookup);
  {
    TDIBWriter writer(*result, platform::pf8bit, source.GetWidth(), source.GetHeight(),
                      palette.get());
    MapPixelsGeneric(reader, writer, *engine);
  }
  return result;
}

TEST(ReduceBitmap, FastRoadGivesTheGenericRoadsIndicesAndColors) {
  PaletteHolder caller(MakePalette({kRed, kBlue, {10, 200, 30}, {90, 90, 90}, kWhite}));
  const bool screen = platform::GetDC(0) != 0;
  // Both a 37×23 picture and one a single pixel wide are covered, with 5 palette bits and the
  // caller's five-colour palette.
  for (auto [width, height] : {std::pair{37, 23}, std::pair{1, 9}}) {
    auto photo = MakePhoto(width, height, 6);
    for (int method = SystemPalette20; method <= CallerPalette; ++method) {
      if (method == Halftone256 && !screen) continue;
      for (int dither = Nearest; dither <= Burkes; ++dither) {
        SCOPED_TRACE(testing::Message() << width << " wide, method " << method << ", dither " << dither);
        const auto m = static_cast<ReductionMethod>(method);
        const auto d = static_cast<DitherMethod>(dither);
        const auto fast = ReduceBitmap(*photo, m, d, 5, caller.get());
        const auto generic = GenericReduce(*photo, m, d, 5, caller.get());
        // ASSERT stops at the first mismatch, so a failing case does not flood the output with
        // every later combination.
        ASSERT_EQ(IndicesOf(*fast), IndicesOf(*generic));
        ASSERT_EQ(ColorTableOf(*fast), ColorTableOf(*generic));
      }
    }
  }
}

}  // namespace
}  // namespace gif
