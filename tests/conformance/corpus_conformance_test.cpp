// Every corpus file loaded by our reader and compared with giflib's reference
// decoding: header fields, then frame by frame placement, interlacing, local
// table size, graphic control fields and pixels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "conformance/corpus_reference.h"
#include "conformance/loading.h"
#include "gif/model/sub_image.h"
#include "tools/inspect/frame_summary.h"

namespace conformance {
namespace {

// Why our reading of a file may differ from giflib's.
constexpr char kZeroSize[] =
    "a descriptor of zero width or height: we read the frame at the logical screen's size (with "
    "the warning \"Image exceeds Logical Screen size\"), giflib rejects the frame";
// Each reason states what our reader does and then what giflib does, so the line printed for a
// listed file reads as the explanation of its report.
constexpr char kBeyondNextFree[] =
    "an LZW code beyond the table's next free entry: we decode it as the entry being defined (the "
    "previous string and its first pixel), giflib writes other pixels there before it gives up";
constexpr char kCircular[] =
    "LZW codes beyond the table's next free entry leave an entry that leads back to itself: we "
    "stop with \"Circular decoder table entry\", which discards the frame, where giflib keeps the "
    "pixels it wrote before its own failure";
constexpr char kMinCodeSize1[] =
    "LZW minimum code size 1 (the format asks for 2 at least): our codes widen when the table's "
    "first new entry is defined, giflib's one code earlier";
constexpr char kUnknownLabel[] =
    "an extension label no class is registered for: \"Unknown extension type\" fails our load, "
    "giflib skips the block";
constexpr char kAppBlockSize[] =
    "an application extension of block size 4: \"Unsupported Application Extension block size\" "
    "(below 10) fails our load, giflib skips the block";
constexpr char kPlainTextSize[] =
    "a plain text extension whose block size byte is 1, not 12: we read the fixed 13-byte record, "
    "giflib follows the sub-block lengths, and from there the two read different blocks";

// The files on which our reading is known to differ from giflib's, and why.
// A file listed here must still differ (the table stays true); any other
// file must match.
const std::map<std::string, std::string> kExpectedDifferences = {
    {"image-gif__issue-101-infinite-empty-loop.gif", kZeroSize},
    {"image-gif__issue-117-out-of-range.gif", kCircular},
    {"libnsgif__id_000011_orig_id_000565_src_000080_op_havoc_rep_8.gif", kAppBlockSize},
    {"libnsgif__id_000049_orig_id_000491_src_000046_op_flip1_pos_25.gif", kBeyondNextFree},
    {"libnsgif__id_000059_orig_id_000518_src_000046_op_flip32_pos_81_+cov.gif", kCircular},
    {"libnsgif__id_000070_orig_id_000536_src_000046_op_int32_pos_156_val_+256_+cov.gif",
     kBeyondNextFree},
    {"libnsgif__id_000086_orig_id_000561_src_000097_op_havoc_rep_32.gif", kBeyondNextFree},
    {"libnsgif__id_000130_orig_id_000664_src_000480_op_arith8_pos_40_val_-17.gif", kZeroSize},
    {"libnsgif__id_000154_orig_id_000695_src_000631_op_havoc_rep_16.gif", kBeyondNextFree},
    {"libnsgif__id_000177_orig_id_000722_src_000677_op_arith8_pos_40_val_-20.gif", kMinCodeSize1},
    {"libnsgif__id_000222_sync_gif_fuzz03_src_000220.gif", kBeyondNextFree},
    {"libnsgif__id_000238_src_000084+000207_op_splice_rep_4.gif", kBeyondNextFree},
    {"libnsgif__id_000269_src_000263_op_havoc_rep_4.gif", kCircular},
    {"libnsgif__id_000320_sync_gif_fuzz03_src_000308.gif", kCircular},
    {"libnsgif__id_000371_sync_gif_fuzz03_src_000358.gif", kZeroSize},
    {"libnsgif__id_000373_src_000371_op_havoc_rep_2.gif", kZeroSize},
    {"libnsgif__id_000462_src_000461_op_havoc_rep_4.gif", kUnknownLabel},
    {"libnsgif__id_000483_sync_gif_fuzz02_src_000441.gif", kMinCodeSize1},
    {"libnsgif__id_000535_src_000059+000527_op_splice_rep_16.gif", kCircular},
    {"libnsgif__id_000594_sync_gif_fuzz03_src_000583.gif", kCircular},
    {"libnsgif__id_000599_sync_gif_fuzz03_src_000587.gif", kZeroSize},
    {"libnsgif__id_000648_src_000642_op_havoc_rep_2.gif", kPlainTextSize},
    {"mdx-images__adf6f850b13dff73ebb22862c6ab028b.gif", kBeyondNextFree},
    {"pygif__unknown-extension.gif", kUnknownLabel},
};

// Formats one mismatch as the name, our value and then giflib's in parentheses: Field("delay", 10,
// 0) gives "delay 10 (giflib 0)".
std::string Field(const char* name, long long ours, long long theirs) {
  return std::string(name) + " " + std::to_string(ours) + " (giflib " + std::to_string(theirs) +
         ")";
}

// The four header fields are compared by index, so the three arrays must keep one order: names[i]
// labels ours[i] and theirs[i], and a field added to one array must go into all three at the same
// place.
void CompareHeader(const gif::TGIFImage& image, const ReferenceFile& reference,
                   std::vector<std::string>& differences) {
  const gif::TGIFHeader& header = image.ScreenHeader();
  const long long ours[] = {header.LogicalWidth(), header.LogicalHeight(),
                            header.GlobalColors().EntryCount(), header.BackgroundIndex()};
  const long long theirs[] = {reference.screenWidth, reference.screenHeight, reference.gctSize,
                              reference.backgroundIndex};
  const char* names[] = {"screen width", "screen height", "global table", "background index"};
  for (int i = 0; i < 4; ++i)
    if (ours[i] != theirs[i]) differences.push_back(Field(names[i], ours[i], theirs[i]));
}

// Compares nine frame fields by index in the same way, then the pixels by hash; every message is
// prefixed with giflib's frame number.
void CompareFrame(const gif::TGIFSubImage& frame, const inspect::FrameSummary& row,
                  const ReferenceFrame& reference, std::vector<std::string>& differences) {
  const std::string where = "frame " + std::to_string(reference.frame) + ": ";
  const long long ours[] = {row.left, row.top, row.width, row.height, row.interlace, row.lctSize,
                            row.disposal, row.delay, row.transparent};
  const long long theirs[] = {reference.left,     reference.top,      reference.width,
                              reference.height,   reference.interlace, reference.lctSize,
                              reference.disposal, reference.delay,    reference.transparent};
  const char* names[] = {"left", "top", "width", "height", "interlace", "lct_size",
                         "disposal", "delay", "transparent"};
  for (int i = 0; i < 9; ++i)
    if (ours[i] != theirs[i]) differences.push_back(where + Field(names[i], ours[i], theirs[i]));
  // By default the summary's hash of the whole frame is what gets compared.
  std::string hash = row.fnv1a64;
  // When giflib decoded only part of the frame and the sizes agree, only the first
  // reference.decoded pixels are hashed, with the frame's interlace flag, so pixels giflib never
  // wrote are left out; when the sizes differ the whole-frame hash stays and the size mismatch has
  // already been reported.
  if (reference.pixels == "partial" && row.width == reference.width &&
      row.height == reference.height) {
    hash = HashOfFirstPixels(frame.Pixels(), row.width, row.height, row.interlace,
                             reference.decoded);
  }
  // A reference frame without pixels has no hash to compare against, so only its fields count.
  if (reference.pixels != "none" && hash != reference.fnv1a64)
    differences.push_back(where + reference.pixels + " pixels differ");
}

// What differs between our load of the file and giflib's.
std::vector<std::string> Differences(const ReferenceFile& reference, const LoadOutcome& load) {
  std::vector<std::string> differences;
  // A failure that is not of the platform's exception family is itself a difference, listed with
  // its message.
  if (!load.platformFamily) differences.push_back(load.error);
  if (!load.positionRestored) differences.push_back("stream not restored after " + load.error);
  // Our failed load counts as a difference only when giflib read the whole file; when giflib
  // failed as well, the frames each side kept are still compared below.
  if (load.failed && reference.result == "ok") differences.push_back("load failed: " + load.error);
  // The header is compared unless giflib could not open the file or our failed load left the image
  // empty.
  if (reference.result != "openerror" && !(load.failed && load.image->GetEmpty()))
    CompareHeader(*load.image, reference, differences);
  // Only frames with an image block have a counterpart in giflib's list.
  std::vector<inspect::FrameSummary> rows;
  std::vector<const gif::TGIFSubImage*> frames;
  // rows and frames are filled together, so index k in both is the k-th frame with an image block,
  // the same index giflib's frame numbers use below.
  for (const inspect::FrameSummary& row : inspect::SummariesOf(*load.image)) {
    if (!row.image) continue;
    rows.push_back(row);
    frames.push_back(load.image->Frames().FrameAt(row.frame));
  }
  // Frame counts are compared only when giflib succeeded, since after a failure the two lists may
  // legitimately differ in length.
  if (reference.result == "ok" && rows.size() != reference.frames.size())
    differences.push_back(Field("frames", static_cast<long long>(rows.size()),
                                static_cast<long long>(reference.frames.size())));
  // A giflib frame beyond the ones we kept is a difference only if giflib produced pixels for it;
  // the message adds our error when our load failed.
  for (const ReferenceFrame& frame : reference.frames) {
    const auto index = static_cast<std::size_t>(frame.frame);
    if (index < rows.size())
      CompareFrame(*frames[index], rows[index], frame, differences);
    else if (frame.pixels != "none")
      differences.push_back("frame " + std::to_string(frame.frame) + " (" + frame.pixels +
                            " in giflib) not kept" + (load.failed ? ": " + load.error : ""));
  }
  return differences;
}

class CorpusConformance : public testing::TestWithParam<ReferenceFile> {};

// Each corpus file's bytes are loaded once, and the report puts every difference on its own
// indented line.
TEST_P(CorpusConformance, MatchesGiflibOrDiffersAsListed) {
  const ReferenceFile& reference = GetParam();
  const LoadOutcome load = LoadBytes(CorpusBytes(reference.file));
  const std::vector<std::string> differences = Differences(reference, load);
  std::string report;
  for (const std::string& difference : differences) report += "\n  " + difference;
  // Failures must always be of the platform's family and leave the stream
  // where it was, listed or not.
  EXPECT_TRUE(load.platformFamily) << load.error;
  // These two checks hold for every file, whether or not it is listed, and come before the list is
  // consulted.
  EXPECT_TRUE(load.positionRestored) << load.error;
  // An unlisted file must show no differences at all; a listed one must still differ, and its
  // report is printed with the listed reason instead of failing the test.
  const auto listed = kExpectedDifferences.find(reference.file);
  if (listed == kExpectedDifferences.end()) {
    EXPECT_TRUE(differences.empty()) << reference.file << " (" << reference.category << ", giflib "
                                     << reference.result << ")" << report;
  } else {
    EXPECT_FALSE(differences.empty()) << reference.file << " now matches: drop it from the list";
    std::printf("expected difference (%s):%s\n", listed->second.c_str(), report.c_str());
  }
}

// Guards the table against stale entries: CorpusFile must find each listed name without throwing,
// and each reason must be non-empty.
TEST(CorpusConformance, EveryListedFileIsInTheCorpus) {
  for (const auto& [file, reason] : kExpectedDifferences) {
    EXPECT_NO_THROW(CorpusFile(file)) << file;
    EXPECT_FALSE(reason.empty()) << file;
  }
}

// One test per corpus file, named by TestNameOf from its file name, since gtest accepts only
// letters, digits and underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusConformance, testing::ValuesIn(CorpusFiles()),
                         [](const testing::TestParamInfo<ReferenceFile>& info) {
                           return TestNameOf(info.param.file);
                         });

}  // namespace
}  // namespace conformance
