// Whole documents written byte for byte, and read back by giflib.
#include <gtest/gtest.h>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "support/gif_builders.h"
#include "support/giflib_oracle.h"

namespace gif {
namespace {

using testing_support::AddFrame;
using testing_support::AsciiBytes;
using testing_support::Bytes;
using testing_support::BytesOf;
using testing_support::Concat;
using testing_support::DecodeWithGiflib;
using testing_support::ProgressLog;

// Saves through SaveToStream into a memory stream and answers every byte written; a GIFException
// from the save passes on to the test.
Bytes Saved(TGIFImage& image) {
  platform::TMemoryStream stream;
  image.SaveToStream(stream);
  return BytesOf(stream);
}

// Builds a 6x6x6 colour cube with channel steps of 51 (0 to 255), packing red in the low byte,
// green times 256 and blue times 65536, then pads with black to 256 entries. Index 215 is r=g=b=5,
// which is white, and indexes 216 to 255 are black.
std::vector<platform::TColor> CubeAndBlack() {
  std::vector<platform::TColor> colors;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) colors.push_back(51 * r + 51 * g * 256 + 51 * b * 65536);
  colors.resize(256, 0);
  return colors;
}

// Gives deterministic pixel values (i*7 + i/13) % modulo, so neighbouring pixels differ. For
// example, i=13 gives (91+1) % 216 = 92.
std::vector<std::uint8_t> Pattern(int count, int modulo) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7 + i / 13) % modulo);
  return pixels;
}

// A 40x30 frame carrying its own 256-entry table. Flags 0x77 in the screen descriptor mean no
// global table, and flags 0x87 in the image descriptor mean a local table of 2^(7+1) = 256
// entries, 768 bytes in all.
TEST(DocumentWriter, AScreenCaptureLikeFile) {
  TGIFImage image;
  const auto pixels = Pattern(40 * 30, 216);
  AddFrame(image, 0, 0, 40, 30, pixels, CubeAndBlack());
  const Bytes bytes = Saved(image);
  const Bytes head = Concat({AsciiBytes("GIF87a"), {40, 0, 30, 0, 0x77, 0, 0},
                             {0x2C, 0, 0, 0, 0, 40, 0, 30, 0, 0x87}});
  // Leaves room for the 768-byte table, the code size byte, the terminator and the trailer before
  // any of the indexing below.
  ASSERT_GT(bytes.size(), head.size() + 768 + 3);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  const std::size_t table = head.size();
  // Entry 215 starts at offset 3*215 from the table, and its first byte is red.
  EXPECT_EQ(bytes[table + 3 * 215], 255);      // white, the last cube colour
  EXPECT_EQ(bytes[table + 3 * 216 + 1], 0);    // then black entries
  EXPECT_EQ(bytes[table + 768], 8);            // minimum code size
  EXPECT_EQ(bytes[bytes.size() - 2], 0x00);    // block terminator
  EXPECT_EQ(bytes.back(), 0x3B);               // trailer

  const auto decoded = DecodeWithGiflib(bytes);
  ASSERT_EQ(decoded.error, 0);
  ASSERT_EQ(decoded.frames.size(), 1u);
  EXPECT_EQ(decoded.globalColorCount, 0);
  EXPECT_EQ(decoded.frames[0].localColorCount, 256);
  EXPECT_EQ(decoded.frames[0].pixels, pixels);
}

// Three global colours and a second frame with a 5-entry local table; the comment extension added
// after the version check forces GIF89a.
TEST(DocumentWriter, VersionAndTablesOfSeveralFrames) {
  TGIFImage image;
  for (platform::TColor c : {0x000000, 0x0000FF, 0x00FF00}) image.GlobalColors().Append(c);
  const auto first = Pattern(6 * 4, 3);
  AddFrame(image, 0, 0, 6, 4, first, {});
  TGIFSubImage& second = AddFrame(image, 2, 1, 3, 2, Pattern(6, 5), {1, 2, 3, 4, 5});
  EXPECT_EQ(image.RequiredVersion(), Version87a);
  auto* comment = new TGIFCommentExtension(&second);
  comment->CommentLines().Add("made here");
  second.ExtensionBlocks().Append(comment);
  const Bytes bytes = Saved(image);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), AsciiBytes("GIF89a"));
  EXPECT_EQ(bytes[10], 0x80 | 0x20 | 0x01);  // 3 colours as 4 entries; resolution of the 5-entry table
  // Bytes 13 to 24 are the global table: red, then green, then black padding, since TColor keeps
  // red in its low byte.
  EXPECT_EQ(Bytes(bytes.begin() + 13, bytes.begin() + 25),
            (Bytes{0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0}));
  const auto decoded = DecodeWithGiflib(bytes);
  ASSERT_EQ(decoded.error, 0);
  ASSERT_EQ(decoded.frames.size(), 2u);
  EXPECT_EQ(decoded.globalColorCount, 4);
  EXPECT_EQ(decoded.frames[0].pixels, first);
  EXPECT_EQ(decoded.frames[1].left, 2);
  // The 5 local colours are written as the next power of two, 8 entries.
  EXPECT_EQ(decoded.frames[1].localColorCount, 8);
}

// The second frame has no pixels, so only its graphic control extension is written. That is the
// 0x21 0xF9 introducer, 4 data bytes (flags, delay and transparent index), the terminator, and
// then the trailer with no image descriptor.
TEST(DocumentWriter, AFrameWithoutPixelsWritesOnlyItsExtensions) {
  TGIFImage image;
  AddFrame(image, 0, 0, 2, 2, {0, 1, 1, 0}, {0, 0xFFFFFF});
  auto* holder = new TGIFSubImage(&image);
  image.AppendFrame(holder);
  holder->ExtensionBlocks().Append(new TGIFGraphicControlExtension(holder));
  const Bytes bytes = Saved(image);
  const Bytes tail = {0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x3B};
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 9));
}

// With 16 global colours the table takes 48 bytes, so the code size sits at 13 + 48 + 10 = 71.
TEST(DocumentWriter, AFrameWithoutOwnTableUsesTheScreenBits) {
  TGIFImage image;
  for (int i = 0; i < 16; ++i) image.GlobalColors().Append(i * 0x101010);
  const auto pixels = Pattern(5 * 5, 16);
  AddFrame(image, 0, 0, 5, 5, pixels, {});
  const Bytes bytes = Saved(image);
  // Header, 16-entry table, descriptor, then the minimum code size 4.
  EXPECT_EQ(bytes[13 + 48 + 10], 4);
  EXPECT_EQ(DecodeWithGiflib(bytes).frames.at(0).pixels, pixels);
  // A pixel beyond the 16 entries cannot be written.
  image.Frames().FrameAt(0)->Pixels()[3] = 16;
  platform::TMemoryStream stream;
  EXPECT_THROW(image.SaveToStream(stream), GIFException);
}

// The raw interlace flag 0x40 is set on both frames. It survives saving only for the frame that
// uses the global table, and the frame reports the same afterwards.
TEST(DocumentWriter, InterlacingIsKeptOnlyWithoutAnOwnTable) {
  const auto pixels = Pattern(7 * 9, 4);
  for (const bool ownTable : {false, true}) {
    TGIFImage image;
    for (int i = 0; i < 4; ++i) image.GlobalColors().Append(i * 0x404040);
    TGIFSubImage& frame =
        AddFrame(image, 0, 0, 7, 9, pixels, ownTable ? std::vector<platform::TColor>{1, 2, 3, 4}
                                                    : std::vector<platform::TColor>{});
    frame.RawDescriptor().DescriptorFlags = 0x40;
    const auto decoded = DecodeWithGiflib(Saved(image));
    ASSERT_EQ(decoded.error, 0);
    EXPECT_EQ(decoded.frames[0].interlaced, !ownTable);
    EXPECT_EQ(decoded.frames[0].pixels, pixels);
    EXPECT_EQ(frame.IsInterlaced(), !ownTable);
  }
}

TEST(DocumentWriter, RunLengthAndLzwDifferOnlyInTheCodes) {
  const auto pixels = Pattern(33 * 17, 8);
  Bytes saved[2];
  for (int encoding = 0; encoding < 2; ++encoding) {
    TGIFImage image;
    image.SetEncoding(encoding == 0 ? Lzw : RunLength);
    AddFrame(image, 0, 0, 33, 17, pixels, {1, 2, 3, 4, 5, 6, 7, 8});
    saved[encoding] = Saved(image);
    EXPECT_EQ(DecodeWithGiflib(saved[encoding]).frames.at(0).pixels, pixels);
  }
  // 13 header bytes, 10 descriptor bytes, 8 local entries of 3 bytes each, and the code size byte,
  // for 48 bytes in all.
  const std::size_t prefix = 13 + 10 + 24 + 1;  // header, descriptor, table, code size
  EXPECT_TRUE(std::equal(saved[0].begin(), saved[0].begin() + prefix, saved[1].begin()));
  EXPECT_NE(saved[0], saved[1]);
}

// The table has 216 colours and pixel 150 uses index 216, so encoding stops partway through with a
// GIFException.
TEST(DocumentWriter, AColourBeyondTheTableLeavesATruncatedBlock) {
  TGIFImage image;
  ProgressLog progress(image);
  std::vector<platform::TColor> colors = CubeAndBlack();
  colors.resize(216);
  auto pixels = Pattern(20 * 10, 216);
  pixels[150] = 216;
  AddFrame(image, 0, 0, 20, 10, pixels, colors);
  platform::TMemoryStream stream;
  try {
    image.SaveToStream(stream);
    FAIL();
  } catch (const GIFException& e) {
    EXPECT_EQ(e.Message(), "Color not in color table");
  }
  const Bytes bytes = BytesOf(stream);
  // The 216 colours still take the 256-entry slot of 768 bytes, and the code size byte follows.
  const std::size_t data = 13 + 10 + 768;
  ASSERT_GT(bytes.size(), data + 2);
  EXPECT_EQ(bytes[data], 8);
  // One sub-block with the codes produced so far; no terminator, no trailer.
  EXPECT_EQ(bytes.size(), data + 2 + bytes[data + 1]);
  // The end report still comes after a failure, at 0 percent.
  EXPECT_EQ(progress.reports.back(), "end 0 redraw Saving...");
}

// With three frames, progress is reported after each frame as 33, 67 and 100 percent, rounded from
// thirds.
TEST(DocumentWriter, SavingReportsProgressPerFrame) {
  TGIFImage image;
  ProgressLog progress(image);
  AddFrame(image, 0, 0, 1, 1, {0}, {0});
  AddFrame(image, 0, 0, 1, 1, {0}, {0});
  AddFrame(image, 0, 0, 1, 1, {0}, {0});
  Saved(image);
  EXPECT_EQ(progress.reports,
            (std::vector<std::string>{"start 0 Saving...", "run 33 Saving...", "run 67 Saving...",
                                      "run 100 Saving...", "end 100 redraw Saving..."}));
}

}  // namespace
}  // namespace gif
