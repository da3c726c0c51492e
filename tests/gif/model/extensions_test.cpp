/*
 * Checks GIF extension blocks from several angles: the registry that maps extension labels to
 * classes, how application blocks are resolved by identifier and block size, byte-exact read and
 * write round trips, the error raised for each kind of bad input, and how graphic control settings
 * change a frame's transparency. Most tests build bytes with the builder helpers and fill a memory
 * stream with them. They then load the stream into a frame's extension list through
 * LoadFromStream, save the list with SaveToStream, and compare the bytes. The registry test has to
 * release its override at the end, because the registry outlives the test.
 */
#include <gtest/gtest.h>

#include "gif/model/extensions.h"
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
using testing_support::WarningLog;

// A looping block in GIF layout: introducer 0x21, application label 0xFF, block size 11, the
// 11-byte identifier, then a 3-byte sub-block (id 1, 16-bit little-endian count 0) and the 0
// terminator.
const Bytes kLoop = Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("NETSCAPE2.0"), {3, 1, 0, 0, 0}});

using testing_support::GifErrorOf;

// The class that the extension list reader would pick for the bytes (which
// start with the introducer), and where the stream stands afterwards.
const TGIFExtensionClass* Resolve(const Bytes& bytes, std::int64_t* position = nullptr) {
  platform::TMemoryStream stream;
  FillStream(stream, bytes);
  // Position 1 skips the introducer, which the list reader has already used up by the time it asks
  // which class to build.
  stream.SetPosition(1);
  const TGIFExtensionClass* found = TGIFExtension::ResolveClass(stream);
  if (position) *position = stream.Position();
  return found;
}

TEST(ExtensionRegistry, ClassesByLabel) {
  EXPECT_EQ(ClassForLabel(0xF9), &ExtensionClassOf<TGIFGraphicControlExtension>());
  EXPECT_EQ(ClassForLabel(0x01), &ExtensionClassOf<TGIFTextExtension>());
  // 0x02 has no registered class, so the lookup gives null rather than a fallback class.
  EXPECT_EQ(ClassForLabel(0x02), nullptr);
  // Overrides the comment label 0xFE. The registry is shared by every test, so the release below
  // is needed to keep this override from reaching other tests.
  RegisterLabel(0xFE, ExtensionClassOf<TGIFUnknownAppExtension>());
  EXPECT_EQ(ClassForLabel(0xFE), &ExtensionClassOf<TGIFUnknownAppExtension>());
  ReleaseExtensionRegistries();  // a later lookup starts from the standard classes again
  EXPECT_EQ(ClassForLabel(0xFE), &ExtensionClassOf<TGIFCommentExtension>());
}

TEST(ExtensionRegistry, ApplicationBlocksResolveByIdentifierAndSize) {
  std::int64_t position = 0;
  EXPECT_EQ(Resolve(kLoop, &position), &ExtensionClassOf<TGIFAppExtNSLoop>());
  // The stream is back at 1 even though the label and identifier had to be read, so resolving does
  // not consume any bytes.
  EXPECT_EQ(position, 1);
  Bytes animexts = kLoop;
  // Offset 3 is the first identifier byte, after 0x21, 0xFF and the size byte; the second known
  // identifier maps to the same looping class.
  std::copy_n("ANIMEXTS1.0", 11, animexts.begin() + 3);
  EXPECT_EQ(Resolve(animexts), &ExtensionClassOf<TGIFAppExtNSLoop>());
  Bytes unknown = kLoop;
  // Any other 11-byte identifier falls back to the unknown application class.
  std::copy_n("XMP DataXMP", 11, unknown.begin() + 3);
  EXPECT_EQ(Resolve(unknown), &ExtensionClassOf<TGIFUnknownAppExtension>());
  const Bytes size10 = Concat({{0x21, 0xFF, 0x0A}, AsciiBytes("NETSCAPE2."), {0}});
  // A size-10 block gets the unknown class even when its bytes begin like the looping identifier,
  // because the match needs the full 11-byte identifier.
  EXPECT_EQ(Resolve(size10), &ExtensionClassOf<TGIFUnknownAppExtension>());
  // Above 11 the first 11 bytes are the identifier.
  const Bytes size12 = Concat({{0x21, 0xFF, 0x0C}, AsciiBytes("NETSCAPE2.0"), {9, 3, 1, 2, 0, 0}});
  EXPECT_EQ(Resolve(size12), &ExtensionClassOf<TGIFAppExtNSLoop>());
  EXPECT_EQ(Resolve({0x21, 0x02, 0x00}), nullptr);
  EXPECT_EQ(Resolve({0x21}), nullptr);  // the label is missing
}

// One read/write case: bytes to load and the bytes SaveToStream is expected to produce.
struct RoundTrip {
  const char* name;
  Bytes bytes;           // as read
  Bytes written;         // as written back (empty: the same bytes)
};

TEST(Extensions, ReadAndWrittenBack) {
  // Worked cases: "loop with buffer" adds sub-block id 2 with the 4-byte value 0x00001000 (4096).
  // The ignored sub-block {1, 7} is dropped on writing. The size-10 block is written with size 11,
  // its identifier padded with one 0 byte. The odd-sized graphic control keeps its fifth byte 7.
  const RoundTrip cases[] = {
      {"loop", kLoop, {}},
      {"loop with buffer",
       Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("NETSCAPE2.0"), {3, 1, 5, 0, 5, 2, 0, 0x10, 0, 0, 0}}),
       {}},
      {"animexts", Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("ANIMEXTS1.0"), {3, 1, 2, 0, 0}}), {}},
      {"loop with an ignored sub-block",
       Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("NETSCAPE2.0"), {1, 7, 3, 1, 9, 0, 0}}),
       Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("NETSCAPE2.0"), {3, 1, 9, 0, 0}})},
      {"unknown application",
       Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("ICCRGBG1012"), {4, 1, 2, 3, 4, 2, 5, 6, 0}}), {}},
      {"block size 10",
       Concat({{0x21, 0xFF, 0x0A}, AsciiBytes("ABCDEFGHIJ"), {1, 9, 0}}),
       Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("ABCDEFGHIJ"), {0, 1, 9, 0}})},
      {"comment", Concat({{0x21, 0xFE, 1}, AsciiBytes("a"), {2}, AsciiBytes("bc"), {0}}), {}},
      {"plain text",
       Concat({{0x21, 0x01, 12, 1, 0, 2, 0, 3, 0, 4, 0, 8, 16, 1, 0, 2}, AsciiBytes("hi"), {0}}),
       {}},
      {"graphic control", {0x21, 0xF9, 4, 0x1D, 10, 0, 3, 0}, {}},
      {"graphic control with odd size and terminator", {0x21, 0xF9, 5, 0, 0, 0, 0, 7}, {}},
  };
  // Each case gets a fresh image and frame, so no earlier block can count toward ItemCount.
  for (const RoundTrip& c : cases) {
    TGIFImage image;
    TGIFSubImage frame(&image);
    platform::TMemoryStream stream;
    FillStream(stream, c.bytes);
    frame.ExtensionBlocks().LoadFromStream(stream, &frame);
    ASSERT_EQ(frame.ExtensionBlocks().ItemCount(), 1) << c.name;
    // The whole input must be consumed, including the 0 terminator, or the next block would start
    // in the wrong place.
    EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(c.bytes.size())) << c.name;
    platform::TMemoryStream out;
    frame.ExtensionBlocks().SaveToStream(out);
    // An empty written field means the block must come back byte for byte.
    EXPECT_EQ(BytesOf(out), c.written.empty() ? c.bytes : c.written) << c.name;
  }
}

// A looping block built in code, not read from a stream, writes the default form: identifier
// "NETSCAPE2.0", count 0, and no buffer sub-block.
TEST(Extensions, NewLoopingBlocksAreWrittenAsNetscape) {
  TGIFSubImage frame(nullptr);
  TGIFAppExtNSLoop loop(&frame);
  platform::TMemoryStream stream;
  loop.SaveToStream(stream);
  EXPECT_EQ(BytesOf(stream), kLoop);
  // 4096 is 0x1000, so the buffer sub-block is {5, 2, 0x00, 0x10, 0x00, 0x00}: size 5, id 2, then
  // four little-endian bytes.
  loop.BufferBytes = 4096;
  stream.Clear();
  loop.SaveToStream(stream);
  EXPECT_EQ(BytesOf(stream),
            Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("NETSCAPE2.0"), {3, 1, 0, 0, 5, 2, 0, 0x10, 0, 0, 0}}));
}

// The first two cases give sub-blocks whose size does not fit their id: size 2 for id 1, and size
// 4 for id 2. Block size 9 is below the 10 or 11 the reader accepts. The last two end before their
// declared data.
TEST(Extensions, ReadErrors) {
  const std::pair<Bytes, const char*> cases[] = {
      {Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("NETSCAPE2.0"), {2, 1, 5, 0}}), "Invalid GIF data"},
      {Concat({{0x21, 0xFF, 0x0B}, AsciiBytes("NETSCAPE2.0"), {4, 2, 5, 0, 0, 0}}), "Invalid GIF data"},
      {Concat({{0x21, 0xFF, 0x09}, AsciiBytes("NETSCAPE2")}), "Unsupported Application Extension block size"},
      {{0x21, 0x02, 0x00}, "Unknown extension type"},
      {{0x21, 0x01, 12, 1, 0}, "Premature end of data"},
      {{0x21, 0xFE, 5, 'a'}, "Premature end of data"},
  };
  for (const auto& [bytes, message] : cases) {
    TGIFImage image;
    TGIFSubImage frame(&image);
    platform::TMemoryStream stream;
    FillStream(stream, bytes);
    EXPECT_EQ(GifErrorOf([&] { frame.ExtensionBlocks().LoadFromStream(stream, &frame); }), message);
    // A block that fails part way through is not kept in the list.
    EXPECT_EQ(frame.ExtensionBlocks().ItemCount(), 0);
  }
}

// The block reads its own introducer and label and checks both, so it raises an error when read
// out of place.
TEST(Extensions, ReadingChecksTheIntroducerAndLabel) {
  TGIFSubImage frame(nullptr);
  TGIFCommentExtension comment(&frame);
  platform::TMemoryStream stream;
  FillStream(stream, {0x22, 0xFE, 0});
  // 0x22 is not the 0x21 introducer, so reading stops at the first byte.
  EXPECT_EQ(GifErrorOf([&] { comment.LoadFromStream(stream); }), "Invalid extension introducer");
  // 0xF9 is the graphic control label, which does not match a comment instance.
  FillStream(stream, {0x21, 0xF9, 0});
  EXPECT_EQ(GifErrorOf([&] { comment.LoadFromStream(stream); }),
            "Internal error: Extension Instance does not match Extension Label");
}

TEST(Extensions, AShortGraphicControlBlockWarnsAndKeepsWhatWasRead) {
  TGIFImage image;
  WarningLog warnings(image);
  TGIFSubImage frame(&image);
  platform::TMemoryStream stream;
  // The record declares 4 bytes but only the flags (0x01) and one delay byte follow.
  FillStream(stream, {0x21, 0xF9, 4, 0x01, 7});
  // Unlike the errors above, this shortfall is reported through the image's warning event and does
  // not throw.
  frame.ExtensionBlocks().LoadFromStream(stream, &frame);
  ASSERT_NE(frame.ControlExtension(), nullptr);
  EXPECT_EQ(frame.ControlExtension()->Record().ControlFlags, 0x01);
  // ControlFlags holds 0x01, which is the transparent-colour bit in GIF, yet the frame does not
  // report transparency after this incomplete read.
  EXPECT_FALSE(frame.IsTransparent());  // transparency untouched
  EXPECT_EQ(warnings.messages, std::vector<std::string>{"Premature end of data"});
}

TEST(GraphicControl, PropertiesAndFrameTransparency) {
  TGIFImage image;
  WarningLog warnings(image);
  // A 1 × 1 frame with a 16-entry local table, so valid colour indices are 0 to 15.
  TGIFSubImage& frame = AddFrame(image, 0, 0, 1, 1, {0}, std::vector<platform::TColor>(16, 0));
  auto* control = new TGIFGraphicControlExtension(&frame);
  frame.ExtensionBlocks().Append(control);
  EXPECT_EQ(frame.ControlExtension(), control);
  auto* second = new TGIFGraphicControlExtension(&frame);
  frame.ExtensionBlocks().Append(second);
  // A frame has at most one control extension, and the earliest appended one wins.
  EXPECT_EQ(frame.ControlExtension(), control);  // the first one stays

  control->SetTransparentColorIndex(20);
  // 20 is past the 16 entries, so the set is refused with a warning and the index stays at 0.
  EXPECT_EQ(control->TransparentColorIndex(), 0);
  EXPECT_EQ(warnings.messages, std::vector<std::string>{"Invalid color index"});
  control->SetTransparentColorFlag(true);
  EXPECT_TRUE(frame.IsTransparent());
  // Turning the flag off and on again must leave the frame transparent, as checked through the
  // flags below.
  control->SetTransparentColorFlag(false);
  control->SetTransparentColorFlag(true);
  control->SetDisposalMethod(2);
  // GIF keeps the disposal method in bits 2 to 4: 2 << 2 is 0x08, plus the transparency bit 0x01,
  // gives 0x09.
  EXPECT_EQ(control->Record().ControlFlags, 0x09);
  control->SetDisposalMethod(9);
  // Only the low three bits are kept: 9 is 0b1001, which gives 1.
  EXPECT_EQ(control->DisposalMethod(), 1);
  delete control;
  // Deleting the control detaches it from its frame. The frame loses its transparency and does not
  // fall back to the second control still in its list.
  EXPECT_FALSE(frame.IsTransparent());
  EXPECT_EQ(frame.ControlExtension(), nullptr);

  TGIFSubImage bare(&image);  // no colours at all: any index is taken
  TGIFGraphicControlExtension free(&bare);
  free.SetTransparentColorIndex(20);
  // With no table to check against, the index is stored as given.
  EXPECT_EQ(free.TransparentColorIndex(), 20);
}

TEST(Extensions, ACommentLineOf300BytesComesBackAsTwoLines) {
  TGIFImage image;
  TGIFSubImage frame(&image);
  auto* comment = new TGIFCommentExtension(&frame);
  // 300 bytes is longer than one data sub-block can hold, which is 255.
  comment->CommentLines().Add(std::string(300, 'c'));
  frame.ExtensionBlocks().Append(comment);
  platform::TMemoryStream stream;
  frame.ExtensionBlocks().SaveToStream(stream);
  const Bytes bytes = BytesOf(stream);
  // 2 header bytes, a size byte and 255 data bytes, a size byte and the remaining 45, then the
  // terminator: 304 bytes.
  ASSERT_EQ(bytes.size(), 2u + 1 + 255 + 1 + 45 + 1);
  EXPECT_EQ(bytes[2], 255);
  // 258 is the offset of the second size byte: 2 + 1 + 255.
  EXPECT_EQ(bytes[258], 45);
  stream.SetPosition(0);
  TGIFSubImage back(&image);
  back.ExtensionBlocks().LoadFromStream(stream, &back);
  auto* read = dynamic_cast<TGIFCommentExtension*>(back.ExtensionBlocks().ItemAt(0));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->CommentLines().Count(), 2);
  EXPECT_EQ(read->CommentLines().Strings(1), std::string(45, 'c'));
}

}  // namespace
}  // namespace gif
