// The inspector, run as a program: on files written here and on corpus
// files, its rows, its description, its warnings and its errors.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gif/model/extensions.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "support/gif_builders.h"
#include "support/gif_bytes.h"
#include "support/test_support.h"
#include "tools/inspect/frame_summary.h"

namespace {

using testing_support::Bytes;
using testing_support::Concat;

// What one run of gifinfo left: its exit status, which is -1 when it was killed or no shell
// started, and both output streams.
struct ToolRun {
  int status = 0;
  std::string out;
  std::string err;
};

// Arguments go into a shell command unquoted, so they must already be shell words. Output is
// captured through files in a temporary folder removed on return.
ToolRun Gifinfo(const std::string& arguments) {
  testing_support::TempDir dir;
  const std::string command = testing_support::ToolsDir() + "/gifinfo " + arguments + " >" +
                              dir.File("out") + " 2>" + dir.File("err");
  ToolRun run;
  run.status = testing_support::RunCommand(command);
  const Bytes out = testing_support::ReadFileBytes(dir.File("out"));
  const Bytes err = testing_support::ReadFileBytes(dir.File("err"));
  run.out.assign(out.begin(), out.end());
  run.err.assign(err.begin(), err.end());
  return run;
}

// Gives one row per line and one cell per tab-separated field. getline drops a trailing empty
// cell, and an empty line gives an empty row.
std::vector<std::vector<std::string>> Table(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string>& row = rows.emplace_back();
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) row.push_back(cell);
  }
  return rows;
}

std::string Corpus(const std::string& name) {
  return testing_support::SourceDir() + "/tests/corpus/" + name;
}

// The empty text yields the hash's starting value, since no byte is folded in; "a" and "foobar"
// exercise the per-byte step.
TEST(Fnv1a64, KnownValues) {
  const std::string texts[] = {"", "a", "foobar"};
  const char* hashes[] = {"cbf29ce484222325", "af63dc4c8601ec8c", "85944171f73967e8"};
  for (int i = 0; i < 3; ++i) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(texts[i].data());
    EXPECT_EQ(inspect::HexDigits(inspect::Fnv1a64(bytes, texts[i].size())), hashes[i]);
  }
}

// Two frames and a comment after them: one with its own table and a graphic
// control extension, one interlaced without a table of its own.
class GifinfoOnAWrittenFile : public testing::Test {
 protected:
  // The expectations below follow from these values. The expected logical screen of 6 x 5 is the
  // first frame's left + width (2 + 4) and top + height (3 + 2).
  void SetUp() override {
    gif::TGIFImage image;
    image.GlobalColors().Append(0);
    image.GlobalColors().Append(0xFFFFFF);
    image.ScreenHeader().SetBackgroundIndex(1);
    image.ScreenHeader().SetPixelAspect(49);
    // Three colours are given here, and the rows expect a local table of 4 entries back.
    gif::TGIFSubImage& first =
        testing_support::AddFrame(image, 2, 3, 4, 2, kFirst, {0x0000FF, 0x00FF00, 0xFF0000});
    auto* control = new gif::TGIFGraphicControlExtension(&first);
    first.ExtensionBlocks().Append(control);
    // These appear as "2", "7", "1" in the first TSV row and in the graphic control line.
    control->SetDisposalMethod(2);
    control->SetDelayTime(7);
    control->SetTransparentColorIndex(1);
    control->SetTransparentColorFlag(true);
    // With its defaults, the loop extension is expected as loop count 0, for ever.
    auto* loop = new gif::TGIFAppExtNSLoop(&first);
    first.ExtensionBlocks().Append(loop);
    gif::TGIFSubImage& second = testing_support::AddFrame(image, 0, 0, 3, 3, kSecond, {});
    // Only the raw descriptor flag is set, and both expectations read it back as interlaced.
    second.RawDescriptor().DescriptorFlags |= gif::kInterlaceFlag;
    // A frame with no image and only a comment is expected as "extensions only" and a TSV row of
    // zeros, -1 and "-" for the hash.
    auto* last = new gif::TGIFSubImage(&image);
    image.AppendFrame(last);
    auto* comment = new gif::TGIFCommentExtension(last);
    last->ExtensionBlocks().Append(comment);
    // The inner quotes check the escaping in the description's comment line.
    comment->CommentLines().Add("made \"here\"");
    image.SaveToFile(dir_.File("written.gif"));
  }

  std::string File() const { return dir_.File("written.gif"); }

  // These are 4 x 2 and 3 x 3 indices, one per byte. The TSV hashes must match exactly these
  // bytes, so frame pixels have to come back unchanged.
  const Bytes kFirst = {0, 1, 2, 2, 1, 0, 0, 1};
  const Bytes kSecond = {1, 0, 1, 0, 1, 0, 1, 1, 1};
  testing_support::TempDir dir_;
};

TEST_F(GifinfoOnAWrittenFile, TsvRows) {
  const ToolRun run = Gifinfo("--tsv " + File());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The hash cells are computed from the same bytes rather than written out.
  const auto hash = [](const Bytes& pixels) {
    return inspect::HexDigits(inspect::Fnv1a64(pixels.data(), pixels.size()));
  };
  using Row = std::vector<std::string>;
  EXPECT_EQ(Table(run.out),
            (std::vector<Row>{
                Row{"frame", "image", "left", "top", "width", "height", "interlace", "lct_size",
                    "disposal", "delay", "transparent", "fnv1a64"},
                Row{"0", "1", "2", "3", "4", "2", "0", "4", "2", "7", "1", hash(kFirst)},
                Row{"1", "1", "0", "0", "3", "3", "1", "0", "0", "0", "-1", hash(kSecond)},
                Row{"2", "0", "0", "0", "0", "0", "0", "0", "0", "0", "-1", "-"}}));
}

TEST_F(GifinfoOnAWrittenFile, Description) {
  const ToolRun run = Gifinfo(File());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Each line only has to appear somewhere in the output; order is not checked.
  for (const char* line : {
           "GIF89a\n", "logical screen: 6 x 5\n", "background index: 1\n", "aspect byte: 49\n",
           "global colour table: 2 entries\n", "frames: 3\n",
           "frame 0: 4 x 2 at (2, 3), not interlaced, local colour table: 4 entries\n",
           "  graphic control: disposal 2 (restore background), delay 7/100 s, transparent "
           "index 1, user input no\n",
           "  application \"NETSCAPE\", authentication \"2.0\": loop count 0 (for ever)\n",
           "frame 1: 3 x 3 at (0, 0), interlaced, no local colour table\n",
           "frame 2: extensions only\n", "  comment: 1 line(s)\n    \"made \\\"here\\\"\"\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
}

TEST(Gifinfo, TsvRowsOfACorpusFileAgreeWithGiflib) {
  // Two frames, loop and graphic control extensions; giflib's decoding of
  // it is in the corpus reference.
  const ToolRun run = Gifinfo("--tsv " + Corpus("image-gif__anim-gr.gif"));
  EXPECT_EQ(run.status, 0);
  const auto rows = Table(run.out);
  // The header line plus one row per frame.
  ASSERT_EQ(rows.size(), 3u);
  // Both frames have the same hash, so their pixels match; they differ in lct_size and delay.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "1", "0", "0", "100", "50", "0", "0", "0",
                                               "1", "-1", "a55ccd8b52a7bfc5"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"1", "1", "0", "0", "100", "50", "0", "2", "0",
                                               "10000", "-1", "a55ccd8b52a7bfc5"}));
}

TEST(Gifinfo, WarningsGoToStandardError) {
  testing_support::TempDir dir;
  using namespace testing_support;
  // A 2 x 1 frame of indices 1 and 0 at 1 bit, read against a 2-entry global table.
  const Bytes image = ImageBlockBytes(0, 0, 2, 1, 0, Bytes{1, 0}, 1);
  // 0x99 is no block the reader knows, and no trailer follows. That gives the two expected
  // warnings while the exit status stays 0.
  WriteFileBytes(dir.File("odd.gif"), Concat({ScreenBytes(2, 1, 1), image, {0x99}}));
  const ToolRun run = Gifinfo(dir.File("odd.gif"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "warning: Unknown GIF block type\nwarning: Invalid Image trailer\n");
  EXPECT_NE(run.out.find("frame 0: 2 x 1 at (0, 0)"), std::string::npos) << run.out;
}

TEST(Gifinfo, AnErrorEndsWithItsMessageAfterWhatWasRead) {
  testing_support::TempDir dir;
  using namespace testing_support;
  const Bytes image = ImageBlockBytes(0, 0, 2, 1, 0, Bytes{1, 0}, 1);
  // 0x21 opens an extension whose label 0x02 is rejected. Loading stops with an error after frame
  // 0, and the second image is never read.
  WriteFileBytes(dir.File("bad.gif"),
                 Concat({ScreenBytes(2, 1, 1), image, {0x21, 0x02, 0x00}, image}));
  // The TSV case looks for the start of frame 0's row right after the header line. The missing
  // file prints nothing, so only its error line matters.
  const struct {
    std::string arguments;
    std::string err;
    std::string out;  // found in the output
  } cases[] = {
      {dir.File("bad.gif"), "error: Unknown extension type\n", "frame 0: 2 x 1"},
      {"--tsv " + dir.File("bad.gif"), "error: Unknown extension type\n", "\n0\t1\t0\t0\t2\t1\t"},
      {dir.File("missing.gif"), "error: Impossible d'ouvrir le fichier " + dir.File("missing.gif") + "\n", ""},
  };
  for (const auto& c : cases) {
    const ToolRun run = Gifinfo(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments;
    EXPECT_EQ(run.err, c.err);
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
  }
  // An empty argument list gets the usage message and status 2.
  EXPECT_EQ(Gifinfo("").status, 2);
}

}  // namespace
