// Damaged and hostile BMP files: every one raises, none crashes or
// allocates what the file cannot hold, and the bitmap stays as it was.
#include <gtest/gtest.h>

#include <functional>

#include "bmp_test_helpers.h"
#include "gdi_test_helpers.h"
#include "platform/exceptions.h"

namespace platform {
namespace {

using namespace platform::testing;

// EInvalidGraphic is for contents the reader refuses, and EReadError for a stream that ends before
// the data it promised.
enum class Raises { InvalidGraphic, ReadError };

// A valid 8-bit file of 6 × 3 pixels with a 256-entry table.
Bytes Valid8Bit() {
  // Nothing is drawn, because only the layout of the header, table and rows matters to the cases.
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(6, 3);
  return Save(bitmap);
}

Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// Its masks are what the mask cases below overwrite at kMasks.
Bytes Valid16Bit() {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf16bit);
  bitmap.SetSize(6, 3);
  return Save(bitmap);
}

TEST(BmpDamage, DamagedFilesRaiseAndLeaveTheBitmapAsItWas) {
  struct Case {
    const char* name;
    std::function<Bytes()> make;
    Raises raises;
  };
  // A cut at 9 bytes ends inside the 14-byte file header, and a cut inside the colour table is
  // refused as invalid rather than as a read error. 100000×100000 is refused outright, while
  // 16000×16000 passes the checks and fails only when the pixels run out. 0xF00F has a gap,
  // 0x1F0000 reaches past 16 bits, and 0xFFE0 overlaps another channel's mask.
  const Case cases[] = {
      {"empty", [] { return Bytes{}; }, Raises::ReadError},
      {"cut in the file header", [] { return Cut(Valid8Bit(), 9); },
       Raises::ReadError},
      {"cut in the info header",
       [] { return Cut(Valid8Bit(), 30); }, Raises::ReadError},
      {"cut in the colour table",
       [] { return Cut(Valid8Bit(), 300); },
       Raises::InvalidGraphic},
      {"cut in the pixels", [] { Bytes b = Valid8Bit(); b.resize(b.size() - 5); return b; },
       Raises::ReadError},
      {"not BM", [] { Bytes b = Valid8Bit(); b[1] = 'X'; return b; }, Raises::InvalidGraphic},
      {"huge dimensions",
       [] { Bytes b = Valid8Bit(); SetField32(b, kBiWidth, 100000); SetField32(b, kBiHeight, 100000); return b; },
       Raises::InvalidGraphic},
      {"large dimensions the stream does not hold",
       [] { Bytes b = Valid8Bit(); SetField32(b, kBiWidth, 16000); SetField32(b, kBiHeight, 16000); return b; },
       Raises::ReadError},
      {"widest width", [] { Bytes b = Valid8Bit(); SetField32(b, kBiWidth, 0x7FFFFFFF); return b; },
       Raises::InvalidGraphic},
      {"negative width", [] { Bytes b = Valid8Bit(); SetField32(b, kBiWidth, 0xFFFFFFFA); return b; },
       Raises::InvalidGraphic},
      {"most negative height",
       [] { Bytes b = Valid8Bit(); SetField32(b, kBiHeight, 0x80000000); return b; },
       Raises::InvalidGraphic},
      {"pixel offset past the end",
       [] { Bytes b = Valid8Bit(); SetField32(b, kBfOffBits, 0xFFFFFFF0); return b; },
       Raises::InvalidGraphic},
      {"pixel offset inside the header",
       [] { Bytes b = Valid8Bit(); SetField32(b, kBfOffBits, 20); return b; },
       Raises::InvalidGraphic},
      {"7 bits per pixel", [] { Bytes b = Valid8Bit(); SetField16(b, kBiBitCount, 7); return b; },
       Raises::InvalidGraphic},
      {"0 bits per pixel", [] { Bytes b = Valid8Bit(); SetField16(b, kBiBitCount, 0); return b; },
       Raises::InvalidGraphic},
      {"100000 colours", [] { Bytes b = Valid8Bit(); SetField32(b, kBiClrUsed, 100000); return b; },
       Raises::InvalidGraphic},
      {"info header of 41 bytes", [] { Bytes b = Valid8Bit(); SetField32(b, kBiSize, 41); return b; },
       Raises::InvalidGraphic},
      {"run-length compression",
       [] { Bytes b = Valid8Bit(); SetField32(b, kBiCompression, 1); return b; },
       Raises::InvalidGraphic},
      {"bit fields on 8 bits",
       [] { Bytes b = Valid8Bit(); SetField32(b, kBiCompression, 3); return b; },
       Raises::InvalidGraphic},
      {"a mask with a gap", [] { Bytes b = Valid16Bit(); SetField32(b, kMasks, 0xF00F); return b; },
       Raises::InvalidGraphic},
      {"a mask wider than the pixel",
       [] { Bytes b = Valid16Bit(); SetField32(b, kMasks, 0x1F0000); return b; },
       Raises::InvalidGraphic},
      {"overlapping masks",
       [] { Bytes b = Valid16Bit(); SetField32(b, kMasks, 0xFFE0); return b; },
       Raises::InvalidGraphic},
  };
  // Each case starts from a 2×2 bitmap with a known handle and saved bytes. After the failed load,
  // the same handle, the same saved bytes and no OnChange calls show that nothing was replaced or
  // signalled.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(2, 2);
    bitmap.Canvas().SetPixels(1, 1, kRed);
    const HBITMAP handle = bitmap.Handle();
    const Bytes before = Save(bitmap);
    int changes = 0;
    bitmap.OnChange = [&](TObject*) { ++changes; };
    if (c.raises == Raises::ReadError)
      EXPECT_THROW(Load(bitmap, c.make()), EReadError);
    else
      EXPECT_THROW(Load(bitmap, c.make()), EInvalidGraphic);
    EXPECT_EQ(bitmap.Handle(), handle);
    EXPECT_EQ(Save(bitmap), before);
    EXPECT_EQ(changes, 0);
  }
}

TEST(BmpDamage, TheInvalidBitmapMessageIsTheFrameworks) {
  // Seven bits per pixel is not an accepted depth, so loading takes the invalid-bitmap path.
  Bytes b = Valid8Bit();
  SetField16(b, kBiBitCount, 7);
  TBitmap bitmap;
  try {
    Load(bitmap, b);
    ADD_FAILURE();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "L'image bitmap n'est pas valide");
  }
}

TEST(BmpDamage, RunLengthFilesFromImageMagickAreRefusedCleanly) {
  Picture picture{20, 2, {}};
  for (int i = 0; i < 40; ++i) picture.pixels.push_back(RGB(i * 6, 0, 255 - i * 6));
  const Bytes rle = MagickBmp(picture, "-type palette BMP3:");
  // Compression 1 confirms that ImageMagick wrote run-length data. The load must raise and leave
  // the fresh bitmap empty.
  ASSERT_EQ(Field32(rle, kBiCompression), 1u);
  TBitmap bitmap;
  EXPECT_THROW(Load(bitmap, rle), EInvalidGraphic);
  EXPECT_TRUE(bitmap.GetEmpty());
}

}  // namespace
}  // namespace platform
