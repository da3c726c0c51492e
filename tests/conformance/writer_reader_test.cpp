// Documents built in memory, written by our writer and read back by our
// reader, come back field for field: both encodings, every depth, interlaced
// frames, every kind of extension, frames of extensions only, global and
// local tables.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "conformance/document_text.h"
#include "conformance/loading.h"
#include "gif/model/extensions.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "support/gif_builders.h"

namespace conformance {
namespace {

using testing_support::AddFrame;

std::vector<std::uint8_t> Noise(std::size_t count, int bits, std::uint32_t seed) {
  std::vector<std::uint8_t> pixels(count);
  for (auto& pixel : pixels) {
    seed = seed * 1103515245u + 12345u;
    // Runs now and then, so that long strings occur as well as short ones.
    pixel = static_cast<std::uint8_t>(((seed >> 16) % 5 == 0 ? 0 : seed >> 20) % (1u << bits));
  }
  return pixels;
}

std::vector<platform::TColor> Colors(int bits, std::uint32_t salt) {
  std::vector<platform::TColor> colors;
  for (int i = 0; i < (1 << bits); ++i) colors.push_back((i * 0x010305u + salt) & 0xFFFFFF);
  return colors;
}

void AddEveryExtension(gif::TGIFSubImage& frame) {
  auto* control = new gif::TGIFGraphicControlExtension(&frame);
  frame.ExtensionBlocks().Append(control);
  control->SetDisposalMethod(2);
  control->SetDelayTime(7);
  control->SetTransparentColorIndex(1);
  control->SetTransparentColorFlag(true);
  auto* loop = new gif::TGIFAppExtNSLoop(&frame);
  frame.ExtensionBlocks().Append(loop);
  loop->LoopCount = 3;
  loop->BufferBytes = 4096;
  auto* comment = new gif::TGIFCommentExtension(&frame);
  frame.ExtensionBlocks().Append(comment);
  comment->CommentLines().Add("first line");
  comment->CommentLines().Add(std::string(255, 'w'));
  auto* text = new gif::TGIFTextExtension(&frame);
  frame.ExtensionBlocks().Append(text);
  text->Record().TextGridLeft = 3;
  text->Record().TextGridTop = 4;
  text->Record().TextGridWidth = 50;
  text->Record().TextGridHeight = 20;
  text->Record().CharacterCellWidth = 5;
  text->Record().CharacterCellHeight = 10;
  text->Record().TextForegroundColorIndex = 1;
  text->TextLines().Add("plain");
  auto* raw = new gif::TGIFUnknownAppExtension(&frame);
  frame.ExtensionBlocks().Append(raw);
  std::copy_n("XMP DataXMP", 11, raw->IdentifierBlock().begin());
  for (std::uint8_t size : {4, 255, 1}) {
    auto& block = raw->DataBlocks().emplace_back(std::make_unique<gif::TGIFBlock>(size));
    for (int i = 0; i < size; ++i) block->DataBytes()[i] = static_cast<std::uint8_t>(i * 7 + size);
  }
}

struct Build {
  gif::DataEncoding encoding;
  int bits;
};

// A global table and three frames: one with its own table and every kind of
// extension, one interlaced without a table of its own, one placed inside
// the screen with a table of its own; then a frame of extensions only.
void BuildDocument(gif::TGIFImage& image, const Build& build) {
  image.SetEncoding(build.encoding);
  for (platform::TColor color : Colors(build.bits, 0x102030)) image.GlobalColors().Append(color);
  image.ScreenHeader().SetBackgroundIndex(1);
  image.ScreenHeader().SetPixelAspect(49);
  const int bits = build.bits;
  AddEveryExtension(AddFrame(image, 0, 0, 61, 37, Noise(61 * 37, bits, 1), Colors(bits, 0x40)));
  gif::TGIFSubImage& interlaced = AddFrame(image, 0, 0, 23, 19, Noise(23 * 19, bits, 2), {});
  interlaced.RawDescriptor().DescriptorFlags |= gif::kInterlaceFlag;
  AddFrame(image, 5, 9, 1, 13, Noise(13, bits, 3), Colors(bits, 0x99));
  auto* last = new gif::TGIFSubImage(&image);
  image.AppendFrame(last);
  auto* comment = new gif::TGIFCommentExtension(last);
  last->ExtensionBlocks().Append(comment);
  comment->CommentLines().Add("the end");
}

class WriterReader : public testing::TestWithParam<std::tuple<gif::DataEncoding, int>> {};

TEST_P(WriterReader, ADocumentComesBackFieldForField) {
  gif::TGIFImage image;
  BuildDocument(image, Build{std::get<0>(GetParam()), std::get<1>(GetParam())});
  std::string error;
  const std::vector<std::uint8_t> bytes = SaveBytes(image, error);
  ASSERT_EQ(error, "");
  const LoadOutcome loaded = LoadBytes(bytes);
  ASSERT_FALSE(loaded.failed) << loaded.error;
  EXPECT_EQ(loaded.warnings, std::vector<std::string>{});
  EXPECT_EQ(DescribeDocument(*loaded.image), DescribeDocument(image));
  ASSERT_EQ(loaded.image->Frames().ItemCount(), 4);
  EXPECT_TRUE(loaded.image->Frames().FrameAt(1)->IsInterlaced());
  EXPECT_TRUE(loaded.image->Frames().FrameAt(0)->IsTransparent());
}

INSTANTIATE_TEST_SUITE_P(
    EncodingsAndDepths, WriterReader,
    testing::Combine(testing::Values(gif::Lzw, gif::RunLength), testing::Range(1, 9)),
    [](const testing::TestParamInfo<std::tuple<gif::DataEncoding, int>>& info) {
      return std::string(std::get<0>(info.param) == gif::Lzw ? "Lzw" : "RunLength") +
             std::to_string(std::get<1>(info.param)) + "Bits";
    });

}  // namespace
}  // namespace conformance
