/*
 * Checks the screen header of a GIF image: the packed flags byte and global colour table it
 * writes, the signature and descriptor bytes, the signatures the loader accepts, its load errors,
 * and its background colour lookup. Each test builds a TGIFImage, often with frames from the
 * shared builders, then saves or loads only the header through a memory stream. The packed byte
 * follows the GIF layout: bit 7 marks a global table, bits 6 to 4 hold the colour resolution, bit
 * 3 the sort flag, and bits 2 to 0 the table size.
 */
#include <gtest/gtest.h>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "support/gif_builders.h"

namespace gif {
namespace {

using testing_support::AddFrame;
using testing_support::AsciiBytes;
using testing_support::Bytes;
using testing_support::BytesOf;
using testing_support::Concat;
using testing_support::FillStream;

// The header's bytes of a saved image: signature, descriptor, global table.
Bytes HeaderBytes(TGIFImage& image) {
  // Only the screen header is saved, so the bytes hold no frames and no trailer.
  platform::TMemoryStream stream;
  image.ScreenHeader().SaveToStream(stream);
  return BytesOf(stream);
}

// The resolution spans every table, but the size field covers only the global one. For example,
// {4, 256} gives 0xF1: resolution 7 from the 256 local colours, and size field 1, which means
// 2^(1+1) = 4 entries, or 12 bytes.
TEST(Header, PackedFlagsFollowTheTables) {
  struct Case {
    int globalEntries;
    int localEntries;
    std::uint8_t packed;
    std::size_t tableBytes;
  } cases[] = {
      {0, 256, 0x77, 0},    // the screen capture: local table only
      {216, 0, 0xF7, 768},  // 216 colours padded with 40 black entries
      {2, 0, 0x80, 6},
      {3, 0, 0x91, 12},     // the fourth entry black
      {4, 256, 0xF1, 12},   // the size field tells what the table holds
  };
  for (const Case& c : cases) {
    TGIFImage image;
    // Entry i is the grey 0x010101 * i, so every global entry is distinct from the black padding
    // except entry 0.
    for (int i = 0; i < c.globalEntries; ++i) image.GlobalColors().Append(0x010101 * (i % 256));
    AddFrame(image, 0, 0, 4, 2, {}, std::vector<platform::TColor>(c.localEntries, 0x00FF00));
    const Bytes bytes = HeaderBytes(image);
    // The 13 bytes are the 6-byte signature and the 7-byte logical screen descriptor; the rest is
    // the global table.
    ASSERT_EQ(bytes.size(), 13 + c.tableBytes) << c.globalEntries;
    EXPECT_EQ(bytes[10], c.packed) << c.globalEntries << "/" << c.localEntries;
    EXPECT_EQ(image.ScreenHeader().PackedFlags(), c.packed);
    // Only tables padded up to a power of two are checked for a black last entry.
    if (c.tableBytes / 3 > static_cast<std::size_t>(c.globalEntries)) {
      EXPECT_EQ(bytes.back(), 0);  // padding is black
    }
  }
}

// The width 0x0140 and height 0x00F0 are written little-endian. The packed byte is 0 because there
// is no global table and the two local colours need one bit.
TEST(Header, TheSignatureAndDescriptorBytes) {
  TGIFImage image;
  AddFrame(image, 0, 0, 0x0140, 0x00F0, {}, {0, 0xFFFFFF});
  image.ScreenHeader().SetBackgroundIndex(1);
  image.ScreenHeader().SetPixelAspect(49);
  EXPECT_EQ(image.ScreenHeader().RequiredVersion(), Version89a);
  // The aspect byte does not raise the version written.
  EXPECT_EQ(HeaderBytes(image),
            Concat({AsciiBytes("GIF87a"), {0x40, 0x01, 0xF0, 0x00, 0x00, 1, 49}}));
}

// The loader accepts a lower-case or mixed-case signature, an unknown version, and bytes ahead of
// the signature. In every case the stream ends just past the descriptor.
TEST(Header, SignatureVariantsThatLoad) {
  const Bytes descriptor = {10, 0, 5, 0, 0x00, 0, 0};
  const Bytes cases[] = {
      Concat({AsciiBytes("gif89a"), descriptor}),
      Concat({{1, 2, 3, 4}, AsciiBytes("GIF87a"), descriptor}),
      Concat({AsciiBytes("GiF99z"), descriptor}),
  };
  for (const Bytes& bytes : cases) {
    TGIFImage image;
    platform::TMemoryStream stream;
    FillStream(stream, bytes);
    image.ScreenHeader().LoadFromStream(stream);
    EXPECT_EQ(image.ScreenHeader().LogicalWidth(), 10);
    EXPECT_EQ(image.ScreenHeader().LogicalHeight(), 5);
    EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(bytes.size()));
  }
}

// The last case has packed byte 0x81, a size field of 1, which announces a 4-entry, 12-byte global
// table; only 3 bytes follow.
TEST(Header, LoadErrors) {
  struct Case {
    Bytes bytes;
    const char* message;
  } cases[] = {
      {AsciiBytes("PNG89a\x01\x02\x03\x04\x05\x06\x07\x08"), "Invalid GIF signature"},
      {AsciiBytes("GIF8"), "Premature end of data"},
      {Concat({AsciiBytes("GIF89a"), {1, 0, 1}}), "Premature end of data"},
      {Concat({AsciiBytes("GIF89a"), {1, 0, 1, 0, 0x81, 0, 0}, {1, 2, 3}}),
       "Premature end of data"},
  };
  for (const Case& c : cases) {
    TGIFImage image;
    platform::TMemoryStream stream;
    FillStream(stream, c.bytes);
    try {
      image.ScreenHeader().LoadFromStream(stream);
      // Reached only if loading did not throw.
      ADD_FAILURE() << c.message;
    } catch (const GIFException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// 0x91 sets the global flag, resolution field 1, no sort flag and size field 1, so 12 table bytes
// are read as four entries. Saving writes the same byte and table back.
TEST(Header, APackedByteOf0x91LoadsFourEntriesAndSavesTheSame) {
  TGIFImage image;
  platform::TMemoryStream stream;
  FillStream(stream, Concat({AsciiBytes("GIF89a"), {2, 0, 2, 0, 0x91, 3, 0},
                             {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}}));
  image.ScreenHeader().LoadFromStream(stream);
  EXPECT_EQ(image.GlobalColors().EntryCount(), 4);
  EXPECT_FALSE(image.GlobalColors().Sorted());
  AddFrame(image, 0, 0, 2, 2, {}, {});
  const Bytes bytes = HeaderBytes(image);
  EXPECT_EQ(bytes[10], 0x91);
  EXPECT_EQ(bytes.size(), 13u + 12u);
}

// Assigning a colour map copies its entries into the global table and sets the descriptor back to
// zero sizes.
TEST(Header, AssignFromAColourMapResetsTheDescriptor) {
  TGIFImage image;
  image.ScreenHeader().SetLogicalWidth(640);
  TGIFSubImage frame(&image);
  frame.LocalColors().Append(0x0000FF);
  frame.LocalColors().Append(0x00FF00);
  image.ScreenHeader().Assign(&frame.LocalColors());
  EXPECT_EQ(image.ScreenHeader().LogicalWidth(), 0);
  EXPECT_EQ(image.GlobalColors().EntryCount(), 2);
  EXPECT_EQ(image.GlobalColors().ColorAt(1), 0x00FF00);
}

TEST(Header, BackgroundIndexColor) {
  TGIFImage image;
  testing_support::WarningLog warnings(image);
  // With no global entries, the lookup throws instead of answering a colour.
  EXPECT_THROW(image.BackgroundIndexColor(), GIFException);  // empty table
  image.GlobalColors().Append(0x112233);
  // Index 3 is past the single entry: the lookup warns but still answers the table's only colour.
  image.ScreenHeader().SetBackgroundIndex(3);
  EXPECT_EQ(image.BackgroundIndexColor(), 0x112233);
  EXPECT_EQ(warnings.messages.back(), "Invalid color index");
}

}  // namespace
}  // namespace gif
