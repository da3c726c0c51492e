/*
 * Tests TDIBWriter, which checks format and size when built, allocates a header with colour table
 * and a bottom-up pixel block on the first row request, and on destruction hands the picture to
 * its target as one BMP image through LoadFromStream. RecordingBitmap keeps each image's bytes for
 * checking, and RefusingBitmap makes that final load fail. TDIBReader and EntriesToQuads are
 * covered at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "gif/model/gif_exception.h"
#include "platform/exceptions.h"
#include "reduce/dib.h"
#include "reduce/fixed_palettes.h"
#include "reduce/reduce_pictures.h"

namespace gif {
namespace {

using platform::pf24bit;
using platform::pf8bit;
using platform::TPixelFormat;
using testing_reduce::PaletteHolder;

// Reads a little-endian 32-bit value; the top byte is widened first so shifting it by 24 cannot
// overflow a signed int.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// A bitmap that keeps a copy of every BMP image it is asked to load.
class RecordingBitmap : public platform::TBitmap {
 public:
  // Copies every byte from the current position to the end, then rewinds so the base class loads
  // the same image; without the rewind it would start reading at the end.
  void LoadFromStream(platform::TStream& stream) override {
    const std::int64_t start = stream.Position();
    images.emplace_back(static_cast<std::size_t>(stream.Size() - start));
    stream.ReadBuffer(images.back().data(), static_cast<std::int64_t>(images.back().size()));
    stream.SetPosition(start);
    platform::TBitmap::LoadFromStream(stream);
  }
  std::vector<std::vector<std::uint8_t>> images;
};

// A bitmap whose loading always fails.
class RefusingBitmap : public platform::TBitmap {
 public:
  // Makes the load done by a destroyed writer throw, so the tests can see whether that error
  // leaves the destructor.
  void LoadFromStream(platform::TStream&) override { platform::RaiseInvalidBitmap(); }
};

// headerBytes is 40 plus 4 bytes per colour-table slot (40 + 256 * 4 = 1064 for 8-bit, 40 for
// 24-bit); pixelBytes is the padded row length times the height.
struct Geometry {
  TPixelFormat format;
  int width;
  int height;
  int headerBytes;
  int pixelBytes;
  std::vector<std::ptrdiff_t> rowOffsets;  // of rows 0, 1, ...
};

// Rows are padded to a multiple of 4 and stored last row first: 24-bit width 5 takes 15 bytes,
// padded to 16, so height 3 gives 48 bytes and row 0 at offset 32.
TEST(DIBWriter, RowsAreStoredBottomUpInPaddedRows) {
  const std::vector<Geometry> cases = {
      {pf8bit, 3, 2, 1064, 8, {4, 0}},
      {pf8bit, 4, 3, 1064, 12, {8, 4, 0}},
      {pf8bit, 1, 1, 1064, 4, {0}},
      {pf24bit, 5, 1, 40, 16, {0}},
      {pf24bit, 5, 3, 40, 48, {32, 16, 0}},
      {pf24bit, 4, 2, 40, 24, {12, 0}},
  };
  for (const Geometry& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << int(c.format));
    platform::TBitmap target;
    TDIBWriter writer(target, c.format, c.width, c.height, 0);
    for (int y = 0; y < c.height; ++y)
      EXPECT_EQ(writer.RowAddress(y) - writer.PixelBlock(), c.rowOffsets[static_cast<std::size_t>(y)]);
    EXPECT_EQ(writer.HeaderBytes(), c.headerBytes);
    EXPECT_EQ(writer.PixelBytes(), c.pixelBytes);
  }
}

// A 40-byte info header with a positive height (bottom-up), one plane, zero compression and
// resolution fields, and for 8-bit only 256 used colours of which the cube's 216 are important.
TEST(DIBWriter, HeaderFields) {
  for (TPixelFormat format : {pf8bit, pf24bit}) {
    platform::TBitmap target;
    PaletteHolder cube(MakeCubePalette());
    TDIBWriter writer(target, format, 7, 3, cube.get());
    // The blocks exist only after a row request, so one is made before HeaderBlock is read.
    writer.RowAddress(0);
    const std::uint8_t* h = writer.HeaderBlock();
    const bool indexed = format == pf8bit;
    EXPECT_EQ(U32(h + 0), 40u);
    EXPECT_EQ(U32(h + 4), 7u);
    EXPECT_EQ(U32(h + 8), 3u);
    EXPECT_EQ(U16(h + 12), 1u);
    EXPECT_EQ(U16(h + 14), indexed ? 8u : 24u);
    for (int offset : {16, 20, 24, 28}) EXPECT_EQ(U32(h + offset), 0u) << offset;
    EXPECT_EQ(U32(h + 32), indexed ? 256u : 0u);
    EXPECT_EQ(U32(h + 36), indexed ? 216u : 0u);
  }
}

// important is both the expected clrImportant and the number of leading slots that must hold the
// entries; an empty list means palette handle 0.
struct TableCase {
  const char* name;
  std::vector<platform::PALETTEENTRY> entries;  // empty: palette 0
  std::uint32_t important;
};

// Six levels per channel in steps of 51, red changing slowest: entry 215 is (255, 255, 255).
TEST(DIBWriter, ColorTableHasPaletteQuadsThenZeroSlots) {
  std::vector<platform::PALETTEENTRY> cube;
  for (int i = 0; i < 216; ++i)
    cube.push_back({static_cast<std::uint8_t>(51 * (i / 36)), static_cast<std::uint8_t>(51 * (i / 6 % 6)),
                    static_cast<std::uint8_t>(51 * (i % 6)), 0});
  std::vector<platform::PALETTEENTRY> large(300, platform::PALETTEENTRY{1, 2, 3, 4});
  // Only the first 256 of 300 entries fit; entry 255 differs from its neighbours so the last
  // copied slot is really checked.
  large[255] = {9, 8, 7, 0};
  const std::vector<TableCase> cases = {
      {"cube", cube, 216},
      {"null palette", {}, 0},
      {"one entry with flags", {{10, 20, 30, 4}}, 1},
      {"more than 256 entries", large, 256},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::LOGPALETTE description;
    description.palPalEntry = c.entries;
    PaletteHolder palette(c.entries.empty() ? 0 : platform::CreatePalette(description));
    platform::TBitmap target;
    TDIBWriter writer(target, pf8bit, 2, 2, palette.get());
    writer.RowAddress(0);
    // The table follows the 40-byte header as blue, green, red, 0 quads, so peFlags never reach
    // it: {10, 20, 30, 4} becomes 30, 20, 10, 0.
    const std::uint8_t* table = writer.HeaderBlock() + 40;
    EXPECT_EQ(U32(writer.HeaderBlock() + 32), 256u);
    EXPECT_EQ(U32(writer.HeaderBlock() + 36), c.important);
    for (std::uint32_t i = 0; i < 256; ++i) {
      const std::uint8_t* q = table + 4 * i;
      if (i < c.important) {
        const platform::PALETTEENTRY& e = c.entries[i];
        EXPECT_EQ(std::vector<int>({q[0], q[1], q[2], q[3]}),
                  std::vector<int>({e.peBlue, e.peGreen, e.peRed, 0})) << "slot " << i;
      } else {
        EXPECT_EQ(U32(q), 0u) << "slot " << i;
      }
    }
  }
}

struct BadArguments {
  TPixelFormat format;
  int width;
  int height;
  const char* message;
};

// The format is checked first, so 4-bit at 0 by 0 reports the format; a rejected construction
// hands nothing to the target.
TEST(DIBWriter, RejectsFormatBeforeDimensionsAndAllocatesNothing) {
  const std::vector<BadArguments> cases = {
      {platform::pf4bit, 0, 0, "Unsupported PixelFormat"},
      {platform::pf32bit, 5, 5, "Unsupported PixelFormat"},
      {platform::pfDevice, 5, 5, "Unsupported PixelFormat"},
      {pf8bit, 0, 5, "Invalid image dimensions"},
      {pf24bit, 5, 0, "Invalid image dimensions"},
      {pf8bit, -3, 5, "Invalid image dimensions"},
  };
  for (const BadArguments& c : cases) {
    SCOPED_TRACE(c.message);
    RecordingBitmap target;
    try {
      TDIBWriter writer(target, c.format, c.width, c.height, 0);
      ADD_FAILURE() << "no error";
    } catch (const GIFException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_TRUE(target.images.empty());
  }
}

// Rows 0 to height - 1 are valid; a bad row raises without spoiling the writer, which still
// answers row 0 afterwards.
TEST(DIBWriter, RowOutsideThePictureRaisesTheScanLineError) {
  platform::TBitmap target;
  TDIBWriter writer(target, pf8bit, 3, 4, 0);
  EXPECT_NO_THROW(writer.RowAddress(3));
  for (int row : {4, -1, 1000}) {
    try {
      writer.RowAddress(row);
      ADD_FAILURE() << "row " << row;
    } catch (const platform::EInvalidGraphicOperation& e) {
      EXPECT_EQ(e.Message(), "Indice ligne hors limites");
    }
  }
  EXPECT_NO_THROW(writer.RowAddress(0));
}

// Pixel memory a BMP image could not describe is memory not available.
TEST(DIBWriter, UnavailablePixelMemoryReleasesBothBlocksAndIsTriedAgain) {
  // 65536 by 65536 at 8 bits needs 4294967296 pixel bytes, one more than a 32-bit field holds; a
  // width above 65536 selects 24-bit so both formats meet the failure.
  const std::vector<std::pair<int, int>> sizes = {{65536, 65536}, {100000000, 1}};
  for (auto [width, height] : sizes) {
    SCOPED_TRACE(width);
    RecordingBitmap target;
    {
      TDIBWriter writer(target, width > 65536 ? pf24bit : pf8bit, width, height, 0);
      // After a failed request both blocks are null, and a second request allocates again and
      // fails the same way; the destroyed writer then hands nothing over.
      for (int attempt = 0; attempt < 2; ++attempt) {
        try {
          writer.RowAddress(0);
          ADD_FAILURE() << "no error";
        } catch (const platform::EOutOfMemory& e) {
          EXPECT_EQ(e.ClassName(), "EOutOfMemory");
          EXPECT_EQ(e.Message(), "Failed to allocate memory for GIF DIB");
        }
        EXPECT_EQ(writer.HeaderBlock(), nullptr);
        EXPECT_EQ(writer.PixelBlock(), nullptr);
      }
    }
    EXPECT_TRUE(target.images.empty());
  }
}

// A writer that never handed out a row loads nothing, so the target keeps its format, width and
// pixels (byte 5 is the last of the 2-pixel 24-bit row).
TEST(DIBWriter, WithoutRowRequestsTheTargetIsLeftAsItWas) {
  auto target = std::make_unique<RecordingBitmap>();
  target->SetPixelFormat(pf24bit);
  target->SetSize(2, 1);
  std::memset(target->ScanLine(0), 0x5A, 6);
  { TDIBWriter writer(*target, pf8bit, 3, 2, 0); }
  EXPECT_TRUE(target->images.empty());
  EXPECT_EQ(target->PixelFormat(), pf24bit);
  EXPECT_EQ(target->GetWidth(), 2);
  EXPECT_EQ(static_cast<std::uint8_t*>(target->ScanLine(0))[5], 0x5A);
}

TEST(DIBWriter, HandsAn8BitPictureOverAsOneBmpImage) {
  RecordingBitmap target;
  PaletteHolder cube(MakeCubePalette());
  {
    TDIBWriter writer(target, pf8bit, 3, 2, cube.get());
    const std::uint8_t rows[2][3] = {{1, 2, 3}, {4, 5, 215}};
    for (int y = 0; y < 2; ++y) std::memcpy(writer.RowAddress(y), rows[y], 3);
  }
  ASSERT_EQ(target.images.size(), 1u);
  const std::vector<std::uint8_t>& image = target.images[0];
  // 14-byte file header, 1064 bytes of header and table, then 2 rows padded from 3 to 4 bytes;
  // file size 1086, pixels at 14 + 1064 = 1078.
  ASSERT_EQ(image.size(), 14u + 1064u + 8u);
  EXPECT_EQ(image[0], 'B');
  EXPECT_EQ(image[1], 'M');
  EXPECT_EQ(U32(&image[2]), 1086u);
  EXPECT_EQ(U32(&image[6]), 0u);
  EXPECT_EQ(U32(&image[10]), 1078u);
  EXPECT_EQ(U32(&image[14]), 40u);
  // Bottom-up rows with zero padding.
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 1078, image.end()),
            std::vector<std::uint8_t>({4, 5, 215, 0, 1, 2, 3, 0}));
  EXPECT_EQ(target.PixelFormat(), pf8bit);
  EXPECT_EQ(testing_reduce::IndicesOf(target), std::vector<std::uint8_t>({1, 2, 3, 4, 5, 215}));
  const auto table = testing_reduce::ColorTableOf(target);
  ASSERT_EQ(table.size(), 256u);
  EXPECT_EQ(table[215], (platform::PALETTEENTRY{255, 255, 255, 0}));
  EXPECT_EQ(table[216], (platform::PALETTEENTRY{0, 0, 0, 0}));
}

// Each byte is distinct (16 * y + i), so reversed rows or shifted bytes in the 24-bit hand-over
// would show in the target's scan lines.
TEST(DIBWriter, HandsA24BitPictureOver) {
  platform::TBitmap target;
  {
    TDIBWriter writer(target, pf24bit, 5, 2, 0);
    for (int y = 0; y < 2; ++y)
      for (int i = 0; i < 15; ++i) writer.RowAddress(y)[i] = static_cast<std::uint8_t>(16 * y + i);
  }
  ASSERT_EQ(target.PixelFormat(), pf24bit);
  ASSERT_EQ(target.GetWidth(), 5);
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 15; ++i)
      EXPECT_EQ(static_cast<std::uint8_t*>(target.ScanLine(y))[i], 16 * y + i);
}

// A load failure in the destructor reaches the caller when no other exception is in flight; during
// unwinding it is dropped, since throwing from a destructor then would call std::terminate.
TEST(DIBWriter, LoadingErrorPassesOnUnlessAnotherErrorIsPassing) {
  RefusingBitmap target;
  auto destroyWritten = [&target] {
    TDIBWriter writer(target, pf8bit, 2, 2, 0);
    writer.RowAddress(0);
  };
  EXPECT_THROW(destroyWritten(), platform::EInvalidGraphic);
  try {
    TDIBWriter writer(target, pf8bit, 2, 2, 0);
    writer.RowAddress(0);
    throw std::runtime_error("first");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
}

// The reader converts the bitmap at construction and leaves it converted; its rows are the
// bitmap's own scan lines, range-checked like the writer's.
TEST(DIBReader, ConvertsTheBitmapForGoodAndHandsOutItsRows) {
  platform::TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(4, 3);
  {
    TDIBReader reader(bitmap, pf24bit);
    EXPECT_EQ(reader.AccessFormat(), pf24bit);
    EXPECT_EQ(&reader.Target(), &bitmap);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(reader.RowAddress(y), bitmap.ScanLine(y));
    EXPECT_THROW(reader.RowAddress(3), platform::EInvalidGraphicOperation);
  }
  EXPECT_EQ(PixelFormatOf(bitmap), pf24bit);
}

// Each red, green, blue, flags entry becomes blue, green, red, 0 in place; bytes past the count
// stay untouched and a count of 0 changes nothing.
TEST(EntriesToQuads, SwapsRedAndBlueAndClearsTheFourthByteInPlace) {
  std::uint8_t table[] = {10, 20, 30, 4, 1, 2, 3, 255, 7, 7, 9, 1, 0xEE, 0xEE, 0xEE, 0xEE};
  EntriesToQuads(table, 3);
  const std::uint8_t expected[] = {30, 20, 10, 0, 3, 2, 1, 0, 9, 7, 7, 0, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(std::memcmp(table, expected, sizeof table), 0);
  EntriesToQuads(table, 0);
  EXPECT_EQ(std::memcmp(table, expected, sizeof table), 0);
}

}  // namespace
}  // namespace gif
