// Every corpus file that loads is saved and loaded again: the second
// document holds the same frames, pixels and extensions as the first.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "conformance/corpus_reference.h"
#include "conformance/document_text.h"
#include "conformance/loading.h"

namespace conformance {
namespace {

// Why a file that loads may not come back the same.
constexpr char kBeyondTable[] =
    "pixels index beyond the colour table (damaged data, or a fill value beyond it): the writer "
    "refuses them with \"Color not in color table\"";
// Each reason is shared by several entries of kNoRoundTrip below and only explains the failure in
// the output; the test itself checks that a difference appears.
constexpr char kNoPixels[] =
    "an image block whose frame has no pixels (it takes the logical screen's size, 0 in one "
    "direction): a frame without pixels is written without image block, so it merges with what "
    "follows";
constexpr char kEmptyLine[] =
    "a comment sub-block that begins with a zero byte reads as an empty line, and an empty line "
    "writes nothing";
constexpr char kCutControl[] =
    "a graphic control extension cut off by the end of the file keeps its transparent flag without "
    "making the frame transparent; written back whole, it does";

// Files that load but cannot come back the same, and why.
const std::map<std::string, std::string> kNoRoundTrip = {
    {"libnsgif__id_000020_orig_id_001023_src_000935_op_arith8_pos_26_val_+22.gif", kBeyondTable},
    {"libnsgif__id_000035_orig_id_000462_src_000005_op_arith16_pos_42_val_+6_+cov.gif", kBeyondTable},
    {"libnsgif__id_000049_orig_id_000491_src_000046_op_flip1_pos_25.gif", kBeyondTable},
    {"libnsgif__id_000053_orig_id_000500_src_000046_op_flip1_pos_28.gif", kBeyondTable},
    {"libnsgif__id_000055_orig_id_000507_src_000046_op_flip1_pos_35.gif", kBeyondTable},
    {"libnsgif__id_000070_orig_id_000536_src_000046_op_int32_pos_156_val_+256_+cov.gif", kBeyondTable},
    {"libnsgif__id_000086_orig_id_000561_src_000097_op_havoc_rep_32.gif", kBeyondTable},
    {"libnsgif__id_000103_orig_id_000608_src_000136_op_flip1_pos_40.gif", kBeyondTable},
    {"libnsgif__id_000108_orig_id_000614_src_000136_op_arith8_pos_140_val_-22.gif", kBeyondTable},
    {"libnsgif__id_000116_orig_id_000628_src_000185_op_flip1_pos_26.gif", kBeyondTable},
    {"libnsgif__id_000154_orig_id_000695_src_000631_op_havoc_rep_16.gif", kBeyondTable},
    {"libnsgif__id_000164_orig_id_000706_src_000668_op_arith8_pos_57_val_+7.gif", kBeyondTable},
    {"libnsgif__id_000186_orig_id_000733_src_000713_op_havoc_rep_16.gif", kBeyondTable},
    {"libnsgif__id_000216_sync_gif_fuzz03_src_000212.gif", kBeyondTable},
    {"libnsgif__id_000222_sync_gif_fuzz03_src_000220.gif", kBeyondTable},
    {"libnsgif__id_000238_src_000084+000207_op_splice_rep_4.gif", kBeyondTable},
    {"libnsgif__id_000648_src_000642_op_havoc_rep_2.gif", kBeyondTable},
    {"mdx-images__2b5bc31d84703bfb9f371925f0e3e57d.gif", kBeyondTable},
    {"mdx-images__5f09a896c191db3fa7ea6bdd5ebe9485.gif", kBeyondTable},
    {"pygif__invalid-colors.gif", kBeyondTable},
    {"image-gif__issue-96-small-codesize.gif", kNoPixels},
    {"libnsgif__id_000062_orig_id_000527_src_000046_op_int32_pos_17_val_be_+1.gif", kNoPixels},
    {"libnsgif__id_000066_orig_id_000531_src_000046_op_int32_pos_18_val_be_+1000.gif", kNoPixels},
    {"pillow__zero_width.gif", kNoPixels},
    {"libnsgif__id_000015_orig_id_000632_src_000116_op_havoc_rep_4.gif", kEmptyLine},
    {"pygif__nul-comment.gif", kEmptyLine},
    {"libnsgif__id_000045_orig_id_000483_src_000005_op_havoc_rep_4_+cov.gif", kCutControl},
};

// The parameter is a whole ReferenceFile, although only its file name is used by the test.
class CorpusRoundTrip : public testing::TestWithParam<ReferenceFile> {};

// The file is loaded, saved and loaded again, and the two descriptions are compared; any failure
// along the way becomes a non-empty difference.
TEST_P(CorpusRoundTrip, SavedAndLoadedAgainGivesTheSameDocument) {
  const ReferenceFile& reference = GetParam();
  // LoadBytes places a lead-in before the bytes, so this load starts at a non-zero stream
  // position.
  const LoadOutcome first = LoadBytes(CorpusBytes(reference.file));
  // Files that fail to load are skipped rather than failed, because this test only covers what
  // does load.
  if (first.failed) GTEST_SKIP() << "does not load: " << first.error;
  // An image without frames cannot be saved ("Unsupported GIF version").
  if (first.image->GetEmpty()) GTEST_SKIP() << "no frame";
  std::string error;
  // On a platform exception, SaveBytes returns an empty vector and fills error.
  const std::vector<std::uint8_t> saved = SaveBytes(*first.image, error);
  std::string difference;
  std::string expected;
  std::string actual;
  // difference stays empty only when saving succeeded, the second load succeeded and both
  // descriptions match.
  if (!error.empty()) {
    difference = "saving failed: " + error;
  } else {
    const LoadOutcome second = LoadBytes(saved);
    // Saving stores the packed bytes it wrote back into the document.
    expected = DescribeDocument(*first.image);
    // A failed second load puts its error text into actual, so the mismatch output shows why.
    actual = second.failed ? "loading failed: " + second.error : DescribeDocument(*second.image);
    if (actual != expected) difference = "documents differ";
  }
  const auto listed = kNoRoundTrip.find(reference.file);
  // Unlisted files must round-trip, and the second check shows the full text of both documents
  // when they do not.
  if (listed == kNoRoundTrip.end()) {
    EXPECT_EQ(difference, "") << reference.file;
    EXPECT_EQ(actual, expected);
  } else {
    // The check is inverted for listed files: one that starts round-tripping fails here, so the
    // list cannot keep stale entries.
    EXPECT_NE(difference, "") << reference.file << " now round-trips: drop it from the list";
    // The reason and the difference are printed while the test passes, so the expected failures
    // stay visible in the log.
    std::printf("expected difference (%s): %s\n", listed->second.c_str(), difference.c_str());
  }
}

// One test instance is made per corpus file, in manifest order.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRoundTrip, testing::ValuesIn(CorpusFiles()),
                         [](const testing::TestParamInfo<ReferenceFile>& info) {
                           // Test names come from the file names and must be unique within the
                           // suite.
                           return TestNameOf(info.param.file);
                         });

}  // namespace
}  // namespace conformance
