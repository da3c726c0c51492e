// The fuzz target's rules, replayed in the normal builds: on every input the
// fuzzer ever crashed on (tests/fuzz/regressions/) and on every corpus file;
// and a frame too large for memory, which must fail cleanly.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "conformance/corpus_reference.h"
#include "fuzz/declared_pixels.h"
#include "fuzz/load_save_load.h"
#include "gif/model/sub_image.h"
#include "platform/exceptions.h"
#include "support/gif_bytes.h"
#include "support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define GIFGRAB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GIFGRAB_ASAN 1
#endif
#endif

#ifdef GIFGRAB_ASAN
// Under AddressSanitizer an allocation beyond 1 GiB fails (answers null)
// instead of succeeding on reserved address space.
extern "C" const char* __asan_default_options() {
  return "max_allocation_size_mb=1024:allocator_may_return_null=1";
}
#endif

namespace conformance {
namespace {

using testing_support::Bytes;

std::vector<std::string> RegressionInputs() {
  std::vector<std::string> names;
  const auto folder = testing_support::SourceDir() + "/tests/fuzz/regressions";
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() != ".md")
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FuzzRules, HoldOnEveryInputTheFuzzerCrashedOn) {
  for (const std::string& name : RegressionInputs()) {
    const Bytes bytes = testing_support::ReadFileBytes(testing_support::SourceDir() +
                                                       "/tests/fuzz/regressions/" + name);
    const fuzzing::Verdict verdict = fuzzing::LoadSaveLoad(bytes.data(), bytes.size());
    EXPECT_EQ(verdict.broken, "") << name;
  }
}

TEST(FuzzRules, HoldOnEveryCorpusFile) {
  for (const ReferenceFile& file : CorpusFiles()) {
    const Bytes bytes = CorpusBytes(file.file);
    const fuzzing::Verdict verdict = fuzzing::LoadSaveLoad(bytes.data(), bytes.size());
    EXPECT_EQ(verdict.broken, "") << file.file;
  }
}

TEST(FuzzRules, DeclaredPixelsFollowTheBlocks) {
  using namespace testing_support;
  const Bytes small = ImageBlockBytes(1, 2, 3, 4, 0, Bytes(12, 1), 1, 1);
  Bytes zeroSize = small;
  zeroSize[5] = 0;
  const struct {
    Bytes bytes;
    std::uint64_t pixels;
  } cases[] = {
      {Concat({ScreenBytes(10, 10, 1), small, small, kTrailerByte}), 24},
      {Concat({ScreenBytes(10, 10, 1), ControlBytes(0, 0, -1), CommentBytes("c"), small}), 12},
      {Concat({ScreenBytes(10, 10, 1), zeroSize, {0, 0}, small}), 112},
      {Concat({ScreenBytes(10, 10, 1), small, kTrailerByte, small}), 12},
      {Concat({ScreenBytes(10, 10, 1), small, {0x21, 0x02}, small}), 12},
      // After extensions, any byte but the trailer or a zero starts a descriptor.
      {Concat({ScreenBytes(10, 10, 1), CommentBytes("c"), {0x99}, Bytes(small.begin() + 1, small.end())}), 12},
      {Concat({ScreenBytes(10, 10, 1), {0x99}, small}), 0},
      {Concat({{1, 2, 3, 4}, ScreenBytes(10, 10, 2), small}), 12},
      {Bytes{'G', 'I'}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(fuzzing::DeclaredPixels(c.bytes.data(), c.bytes.size()), c.pixels);
}

// Lowers the address space the process may use (in builds without
// AddressSanitizer, whose shadow memory needs more), so that a large
// allocation fails; restores it on every way out.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(std::uint64_t headroom) {
#ifndef GIFGRAB_ASAN
    getrlimit(RLIMIT_AS, &saved_);
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    rlimit lowered = saved_;
    lowered.rlim_cur = pages * 4096 + headroom;
    setrlimit(RLIMIT_AS, &lowered);
#else
    (void)headroom;
#endif
  }
  ~AddressSpaceLimit() {
#ifndef GIFGRAB_ASAN
    setrlimit(RLIMIT_AS, &saved_);
#endif
  }

 private:
  rlimit saved_{};
};

TEST(FuzzRules, AFrameTooLargeForMemoryFailsCleanlyAndLeavesTheImageUsable) {
  using namespace testing_support;
  const Bytes first = ImageBlockBytes(0, 0, 3, 2, 0, Bytes{0, 1, 1, 0, 1, 0}, 1);
  // 65535 x 65535 pixels declared, with image data for none of them.
  const Bytes huge = {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 1, 0x0C, 0};
  const Bytes bytes = Concat({ScreenBytes(0xFFFF, 0xFFFF, 1), first, huge, kTrailerByte});
  gif::TGIFImage image;
  platform::TMemoryStream stream;
  stream.WriteBuffer("ab", 2);
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(2);
  {
    const AddressSpaceLimit limit(std::uint64_t{1} << 30);
    EXPECT_THROW(image.LoadFromStream(stream), platform::EOutOfMemory);
  }
  EXPECT_EQ(stream.Position(), 2);
  ASSERT_EQ(image.Frames().ItemCount(), 1);
  EXPECT_EQ(image.Frames().FrameAt(0)->PixelAt(1, 0), 1);
  // The image saves what it holds and loads another file.
  platform::TMemoryStream saved;
  image.SaveToStream(saved);
  saved.SetPosition(0);
  image.LoadFromStream(saved);
  EXPECT_EQ(image.Frames().ItemCount(), 1);
  EXPECT_EQ(image.Frames().FrameAt(0)->PixelAt(2, 1), 0);
}

}  // namespace
}  // namespace conformance
