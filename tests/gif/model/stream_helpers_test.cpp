/*
 * Tests the stream helpers: colour-count bits, row alignment, GIF text sub-blocks in both
 * directions, GetByte at the end of a stream, and CheckHandle. StreamOf fills a memory stream and
 * rewinds it, so each read test starts at byte 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gif/model/gif_exception.h"
#include "gif/model/stream_helpers.h"
#include "platform/system_error.h"

namespace gif {
namespace {

// Copies the whole stream's memory, whatever its position.
std::vector<std::uint8_t> Bytes(platform::TMemoryStream& stream) {
  return {stream.Memory(), stream.Memory() + stream.Size()};
}

// A stream holding the bytes, at its start.
struct StreamOf : platform::TMemoryStream {
  explicit StreamOf(const std::vector<std::uint8_t>& bytes) {
    // An empty vector writes nothing.
    if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    SetPosition(0);
  }
};

TEST(StreamHelpers, BitsForColorCount) {
  // The bits are the fewest with 2^bits at least the count, for example 17 -> 5; 0 colours need 0
  // bits.
  const std::pair<int, int> cases[] = {{0, 0},  {1, 1},  {2, 1},   {3, 2},   {4, 2},  {5, 3},
                                       {16, 4}, {17, 5}, {216, 8}, {256, 8}, {257, 9}};
  for (auto [count, bits] : cases) EXPECT_EQ(BitsForColorCount(count), bits) << count;
}

TEST(StreamHelpers, AlignedRowBytes) {
  // The arguments are width, bits per pixel and alignment in bits. For example, 3 * 8 = 24 bits
  // rounds up to 32 bits, which is 4 bytes, and 5 * 24 = 120 bits rounds up to 128 bits, which is
  // 16 bytes.
  EXPECT_EQ(AlignedRowBytes(3, 8, 32), 4);
  EXPECT_EQ(AlignedRowBytes(1, 24, 32), 4);
  EXPECT_EQ(AlignedRowBytes(33, 1, 32), 8);
  EXPECT_EQ(AlignedRowBytes(10, 1, 16), 2);
  EXPECT_EQ(AlignedRowBytes(5, 24, 32), 16);
}

TEST(StreamHelpers, WriteTextBlocks) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {{"abc", ""}, {3, 'a', 'b', 'c', 0}},
      {{}, {0}},
      {{"a", "bc"}, {1, 'a', 2, 'b', 'c', 0}},
  };
  for (const Case& c : cases) {
    platform::TStringList lines;
    for (const auto& line : c.lines) lines.Add(line);
    platform::TMemoryStream stream;
    WriteTextBlocks(stream, lines);
    EXPECT_EQ(Bytes(stream), c.expected);
  }
  // 600 bytes: sub-blocks of 255, 255 and 90.
  platform::TStringList lines;
  lines.Add(std::string(600, 'x'));
  platform::TMemoryStream stream;
  WriteTextBlocks(stream, lines);
  const auto bytes = Bytes(stream);
  // The 600 data bytes are preceded by three length bytes, at offsets 0, 256 and 512, and followed
  // by the zero terminator at offset 603.
  ASSERT_EQ(bytes.size(), 600u + 4u);
  EXPECT_EQ(bytes[0], 255);
  EXPECT_EQ(bytes[256], 255);
  EXPECT_EQ(bytes[512], 90);
  EXPECT_EQ(bytes[603], 0);
}

TEST(StreamHelpers, ReadTextBlocks) {
  platform::TStringList lines;
  lines.Add("stale");
  StreamOf stream({2, 'a', 0, 0});
  // The list is cleared first, so the old "stale" line is gone.
  ReadTextBlocks(stream, lines);
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.Strings(0), "a");  // a zero byte ends the line

  StreamOf empty({});
  ReadTextBlocks(empty, lines);
  // An empty stream gives no lines and no error.
  EXPECT_EQ(lines.Count(), 0);

  StreamOf cutAtLength({1, 'q'});  // the chain ends without terminator
  ReadTextBlocks(cutAtLength, lines);
  EXPECT_EQ(lines.Count(), 1);

  StreamOf cutInside({5, 'a', 'b'});
  // The length byte 5 promises more bytes than follow, so reading throws.
  try {
    ReadTextBlocks(cutInside, lines);
    FAIL();
  } catch (const GIFException& e) {
    EXPECT_EQ(e.Message(), "Premature end of data");
  }
}

TEST(StreamHelpers, GetByteAtTheEndAnswersZero) {
  StreamOf stream({9});
  EXPECT_EQ(GetByte(stream), 9);
  // Reading past the end answers 0 instead of throwing.
  EXPECT_EQ(GetByte(stream), 0);
}

TEST(StreamHelpers, CheckHandle) {
  EXPECT_EQ(CheckHandle(42u), 42u);
  // With no system error code, a zero handle raises the generic out-of-resources message.
  platform::SetLastError(0);
  try {
    CheckHandle(0u);
    FAIL();
  } catch (const platform::EOutOfResources& e) {
    EXPECT_EQ(e.Message(), "Plus de ressources système");
  }
  // With a system error set, its text becomes the message; null pointers are checked like zero
  // values.
  platform::SetLastError(ENOMEM);
  try {
    CheckHandle(static_cast<void*>(nullptr));
    FAIL();
  } catch (const platform::EOutOfResources& e) {
    EXPECT_EQ(e.Message(), platform::SysErrorMessage(ENOMEM));
  }
}

}  // namespace
}  // namespace gif
