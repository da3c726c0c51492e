// The frame list, frame and extension list readers, byte by byte: which
// blocks become frames, which warnings and errors they give, where the
// stream stands afterwards, and the progress they report.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "gif/model/extensions.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "platform/exceptions.h"
#include "support/gif_builders.h"
#include "support/gif_bytes.h"

namespace gif {
namespace {

using testing_support::Bytes;
using testing_support::CommentBytes;
using testing_support::Concat;
using testing_support::ControlBytes;
using testing_support::ImageBlockBytes;
using testing_support::kTrailerByte;
using testing_support::ScreenBytes;

using Strings = std::vector<std::string>;

// A 4×2 screen and a 4×2 image at the origin holding kPixels, as the shared pieces of the cases
// below.
const Bytes kScreen = ScreenBytes(4, 2, 2);
const Bytes kPixels = {0, 1, 2, 3, 3, 2, 1, 0};
const Bytes kImage = ImageBlockBytes(0, 0, 4, 2, 0, kPixels, 2);
// The first count bytes; count must not exceed the size.
Bytes Prefix(const Bytes& bytes, std::size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// An extension introducer with a label the reader does not know, one 1-byte sub-block and a
// terminator.
const Bytes kUnknownLabel = {0x21, 0x02, 0x01, 0x55, 0x00};

// How a load ended: the frames ("I" with an image block, "E" with only
// extensions, followed by the extension count), warnings and error.
struct Loaded {
  // For example, "I1 E1" is an image frame with one extension followed by a frame holding only one
  // extension.
  std::string frames;
  Strings warnings;
  std::string error;  // empty when the load succeeded
  std::int64_t position = 0;
  std::int64_t size = 0;
};

// Loads the bytes from a stream positioned after 5 bytes of something else.
Loaded Load(const Bytes& bytes, TGIFImage& image) {
  Loaded loaded;
  testing_support::WarningLog warnings(image);
  platform::TMemoryStream stream;
  stream.WriteBuffer("12345", 5);
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(5);
  try {
    image.LoadFromStream(stream);
  } catch (const platform::Exception& e) {
    // Frames read before the failure stay in the image and are still listed below.
    loaded.error = e.Message();
  }
  for (int i = 0; i < image.Frames().ItemCount(); ++i) {
    const TGIFSubImage* frame = image.Frames().FrameAt(i);
    loaded.frames += std::string(i > 0 ? " " : "") + (frame->IsEmpty() ? "E" : "I") +
                     std::to_string(frame->ExtensionBlocks().ItemCount());
  }
  loaded.warnings = warnings.messages;
  loaded.position = stream.Position() - 5;
  loaded.size = stream.Size() - 5;
  // Detaches the image's warning handler before the local log goes out of scope.
  image.OnItemWarning = nullptr;
  return loaded;
}

struct ReaderCase {
  const char* name;
  Bytes bytes;
  std::string frames;
  Strings warnings;
  std::string error;
  // Where the stream ends: -1 at the end of the bytes; else an offset.
  std::int64_t position;
};

// In the cases that fail, the stream is expected back at offset 0, where the load began. An
// unknown block byte stops reading just after that byte, with a warning for the block and one for
// the missing trailer.
const ReaderCase kReaderCases[] = {
    {"ZeroFillersBetweenFrames",
     Concat({kScreen, {0, 0}, kImage, {0, 0, 0}, kImage, {0}, kTrailerByte}), "I0 I0", {}, "", -1},
    {"NoTrailer", Concat({kScreen, kImage, kImage}), "I0 I0", {}, "", -1},
    {"NoFrameAtAll", Concat({kScreen, kTrailerByte}), "", {}, "", -1},
    {"UnknownBlockByteEndsTheFrames",
     Concat({kScreen, kImage, {0x99}, kImage, kTrailerByte}),
     "I0",
     {"Unknown GIF block type", "Invalid Image trailer"},
     "",
     static_cast<std::int64_t>(kScreen.size() + kImage.size() + 1)},
    {"UnknownExtensionLabelFailsTheLoad",
     Concat({kScreen, kImage, kUnknownLabel, kImage, kTrailerByte}), "I0", {},
     "Unknown extension type", 0},
    {"ZeroAfterExtensionsEndsAFrameWithoutImage",
     Concat({kScreen, ControlBytes(2, 10, -1), {0x00}, kImage, kTrailerByte}),
     "E1 I0",
     {"Invalid extension introducer"},
     "",
     -1},
    {"CommentAfterTheLastImage",
     Concat({kScreen, ControlBytes(0, 5, -1), kImage, CommentBytes("end"), kTrailerByte}), "I1 E1",
     {}, "", -1},
    {"ExtensionsUpToTheEndOfTheStream", Concat({kScreen, kImage, CommentBytes("cut")}), "I0 E1", {},
     "", -1},
    {"CutInsideTheDescriptor", Concat({kScreen, kImage, Prefix(kImage, 6)}), "I0", {},
     "Premature end of data", 0},
    {"CutInsideTheLocalTable",
     Concat({kScreen, Prefix(ImageBlockBytes(0, 0, 4, 2, 0, kPixels, 2, 2), 14)}),
     "", {}, "Premature end of data", 0},
    {"BadSignature", Concat({{'G', 'I', 'X'}, Bytes(kScreen.begin() + 3, kScreen.end()), kImage}),
     "", {}, "Invalid GIF signature", 0},
};

class ReaderBytes : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderBytes, FramesWarningsErrorAndPosition) {
  const ReaderCase& c = GetParam();
  TGIFImage image;
  const Loaded loaded = Load(c.bytes, image);
  EXPECT_EQ(loaded.frames, c.frames);
  EXPECT_EQ(loaded.warnings, c.warnings);
  EXPECT_EQ(loaded.error, c.error);
  // A negative expected position stands for the end of the bytes.
  EXPECT_EQ(loaded.position, c.position < 0 ? loaded.size : c.position);
  // Every frame with an image holds the pixels written.
  for (int i = 0; i < image.Frames().ItemCount(); ++i) {
    const TGIFSubImage* frame = image.Frames().FrameAt(i);
    if (!frame->IsEmpty()) {
      EXPECT_EQ(Bytes(frame->Pixels(), frame->Pixels() + frame->PixelBufferSize()), kPixels);
    }
  }
}

// Each instance is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(Blocks, ReaderBytes, testing::ValuesIn(kReaderCases),
                         [](const testing::TestParamInfo<ReaderCase>& info) {
                           return std::string(info.param.name);
                         });

// Bytes 5 and 7 are the low bytes of the descriptor's width and height. The high bytes are already
// 0 because 100 and 50 fit in one byte. If either one is zero, the frame takes both from the
// screen and keeps its left offset, with one warning.
TEST(ReaderBytes, AZeroWidthDescriptorTakesTheScreenSize) {
  const Bytes pixels(100 * 50, 1);
  const struct {
    int left, width, height;
  } cases[] = {{0, 0, 7}, {0, 9, 0}, {0, 0, 0}, {10, 0, 7}};
  for (const auto& [left, width, height] : cases) {
    Bytes block = ImageBlockBytes(left, 0, 100, 50, 0, pixels, 1);
    block[5] = static_cast<std::uint8_t>(width);
    block[7] = static_cast<std::uint8_t>(height);
    TGIFImage image;
    const Loaded loaded = Load(Concat({ScreenBytes(100, 50, 1), block, kTrailerByte}), image);
    EXPECT_EQ(loaded.frames, "I0");
    EXPECT_EQ(loaded.warnings, Strings{"Image exceeds Logical Screen size"});
    const TGIFSubImage* frame = image.Frames().FrameAt(0);
    EXPECT_EQ(frame->ImageLeft(), left);
    EXPECT_EQ(frame->ImageWidth(), 100);
    EXPECT_EQ(frame->ImageHeight(), 50);
    EXPECT_EQ(Bytes(frame->Pixels(), frame->Pixels() + frame->PixelBufferSize()), pixels);
    EXPECT_EQ(image.GetWidth(), 100);
    EXPECT_EQ(image.GetHeight(), 50);
  }
}

// A 4×2 frame at (1, 1) on a 2×1 screen gives no warning, and neither size is changed.
TEST(ReaderBytes, AFrameLargerThanTheScreenKeepsBoth) {
  TGIFImage image;
  const Loaded loaded =
      Load(Concat({ScreenBytes(2, 1, 2), ImageBlockBytes(1, 1, 4, 2, 0, kPixels, 2), kTrailerByte}),
           image);
  EXPECT_EQ(loaded.warnings, Strings{});
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetHeight(), 1);
  EXPECT_EQ(image.Frames().FrameAt(0)->ImageWidth(), 4);
}

// Frames wider than the screen are read as they are; freeing them, or a
// frame that fails after its descriptor, leaves the screen alone.
TEST(ReaderBytes, FramesWiderThanTheScreenAreFreedQuietly) {
  const Bytes narrow = ImageBlockBytes(0, 0, 20, 1, 0, Bytes(20, 1), 1);
  const Bytes wide = ImageBlockBytes(0, 0, 50, 1, 0, Bytes(50, 1), 1);
  // The descriptor is complete but the local table is cut, so this frame fails after its
  // descriptor has been read.
  const Bytes cut = Prefix(ImageBlockBytes(0, 0, 30, 1, 0, Bytes(30, 1), 1, 2), 14);
  for (const Bytes& bytes : {Concat({ScreenBytes(10, 10, 1), narrow, wide, kTrailerByte}),
                             Concat({ScreenBytes(10, 10, 1), wide, cut})}) {
    auto image = std::make_unique<TGIFImage>();
    Load(bytes, *image);
    EXPECT_EQ(image->GetWidth(), 10);
    // Freeing the first frame, and later the whole image, must not change the screen width of 10.
    image->Frames().RemoveAt(0);
    EXPECT_EQ(image->GetWidth(), 10);
    image.reset();
  }
}

TEST(ReaderBytes, InterlacedRowsOfAnImageOfHeightThreeComeInOrderZeroTwoOne) {
  // Height 3 interlaced: data row 0 goes to row 0, row 1 to row 2 and row 2 to row 1, giving 1,1 /
  // 3,3 / 2,2.
  const Bytes dataOrder = {1, 1, 2, 2, 3, 3};  // rows as they stand in the data
  TGIFImage image;
  const Loaded loaded = Load(
      Concat({ScreenBytes(2, 3, 2), ImageBlockBytes(0, 0, 2, 3, 0x40, dataOrder, 2), kTrailerByte}),
      image);
  ASSERT_EQ(loaded.frames, "I0");
  const TGIFSubImage* frame = image.Frames().FrameAt(0);
  EXPECT_TRUE(frame->IsInterlaced());
  EXPECT_EQ(Bytes(frame->Pixels(), frame->Pixels() + 6), (Bytes{1, 1, 3, 3, 2, 2}));
}

// Saving puts the extension-only frame after the image, and reloading gives the same frame list.
TEST(ReaderBytes, ACommentAfterTheLastImageIsWrittenBackAfterIt) {
  const Bytes comment = CommentBytes("after");
  TGIFImage image;
  Load(Concat({kScreen, kImage, comment, kTrailerByte}), image);
  ASSERT_EQ(image.Frames().ItemCount(), 2);
  platform::TMemoryStream saved;
  image.SaveToStream(saved);
  const Bytes bytes = testing_support::BytesOf(saved);
  // The last bytes are the comment block and the trailer.
  ASSERT_GE(bytes.size(), comment.size() + 1);
  EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(comment.size()) - 1, bytes.end()),
            Concat({comment, kTrailerByte}));
  TGIFImage again;
  EXPECT_EQ(Load(bytes, again).frames, "I0 E1");
}

TEST(ReaderBytes, ProgressAfterEachFrameIsTheShareOfTheStreamRead) {
  const Bytes bytes = Concat({kScreen, kImage, CommentBytes("x"), kImage, kTrailerByte});
  TGIFImage image;
  testing_support::ProgressLog progress(image);
  platform::TMemoryStream stream;
  testing_support::FillStream(stream, bytes);
  image.LoadFromStream(stream);
  // The expected percentage of the stream read at a byte position.
  const auto percent = [&](std::size_t position) {
    return std::to_string(platform::MulDiv(static_cast<int>(position), 100,
                                           static_cast<int>(bytes.size())));
  };
  // The comment comes before the second image, so it joins that frame, and only two run reports
  // follow. The second is taken just before the trailer byte.
  const std::size_t first = kScreen.size() + kImage.size();
  const std::size_t second = bytes.size() - 1;
  EXPECT_EQ(progress.reports,
            (Strings{"start 0 Loading...", "run " + percent(first) + " Loading...",
                     "run " + percent(second) + " Loading...", "end 100 redraw Loading..."}));
}

// Blocks that announce more bytes to skip than the stream holds: the skip
// ends at the end of the stream, and so does the progress.
TEST(ReaderBytes, SkippingNeverTakesTheStreamPastItsEnd) {
  // The first block announces a 255-byte header but only 11 bytes follow. The second announces a
  // 200-byte sub-block with only 4 bytes after it.
  const Bytes longAppBlock = Concat({{0x21, 0xFF, 0xFF}, testing_support::AsciiBytes("SOMEAPP1.00")});
  const Bytes longLoopData =
      Concat({{0x21, 0xFF, 0x0B}, testing_support::AsciiBytes("NETSCAPE2.0"), {200, 1, 5, 0}});
  for (const Bytes& tail : {longAppBlock, longLoopData}) {
    const Bytes bytes = Concat({kScreen, kImage, tail});
    TGIFImage image;
    testing_support::ProgressLog progress(image);
    const Loaded loaded = Load(bytes, image);
    EXPECT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.frames, "I0 E1");
    EXPECT_EQ(loaded.position, loaded.size);
    // Start, one report after each of the two frames, and end. The last frame's report is at 100
    // because the skip stopped at the stream's end.
    ASSERT_EQ(progress.reports.size(), 4u);
    EXPECT_EQ(progress.reports[2], "run 100 Loading...");
  }
}

// The class of an application block comes from its header; its data
// sub-blocks are never read as a header, whatever they hold.
TEST(ReaderBytes, AnApplicationBlockIsReadByItsHeaderWhateverItsDataHold) {
  using testing_support::AsciiBytes;
  // The first has a SOMEAPP1.00 header and loop data inside its sub-blocks, so it is an unknown
  // application block. The second has a loop sub-block with count 7 followed by a 10-byte
  // sub-block, so it is still a loop block.
  const Bytes loopAsData = Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("SOMEAPP1.00"), {0x0B},
                                   AsciiBytes("NETSCAPE2.0"), {0x03, 0x01, 0x05, 0x00, 0x00}});
  const Bytes tenByteData = Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("NETSCAPE2.0"),
                                    {0x03, 0x01, 0x07, 0x00, 0x0A}, Bytes(10, 0x55), {0x00}});
  const struct {
    Bytes block;
    const std::type_info* type;
  } cases[] = {{loopAsData, &typeid(TGIFUnknownAppExtension)},
               {tenByteData, &typeid(TGIFAppExtNSLoop)}};
  for (const auto& c : cases) {
    TGIFImage image;
    const Bytes bytes = Concat({kScreen, c.block, kImage, kTrailerByte});
    const Loaded loaded = Load(bytes, image);
    ASSERT_EQ(loaded.frames, "I1");
    TGIFExtension* extension = image.Frames().FrameAt(0)->ExtensionBlocks().ExtensionAt(0);
    // Compares the exact dynamic class, not just a base.
    ASSERT_EQ(typeid(*extension), *c.type);
    if (const auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(extension)) {
      EXPECT_EQ(loop->LoopCount, 7);
    } else {
      platform::TMemoryStream written;  // raw data is written back as it came
      extension->SaveToStream(written);
      EXPECT_EQ(testing_support::BytesOf(written), c.block);
    }
  }
}

// The unknown extension label fails the load after one frame, and the closing progress report
// gives 0 instead of 100.
TEST(ReaderBytes, AFailedLoadReportsItsEndWithZero) {
  TGIFImage image;
  testing_support::ProgressLog progress(image);
  Load(Concat({kScreen, kImage, kUnknownLabel}), image);
  ASSERT_FALSE(progress.reports.empty());
  EXPECT_EQ(progress.reports.back(), "end 0 redraw Loading...");
}

}  // namespace
}  // namespace gif
