/*
 * Tests TGIFWriter, which cuts the bytes it is given into GIF sub-blocks of at most 255 bytes,
 * each preceded by its length. Full blocks go to the target at once. The partial block stays
 * pending until FlushBlock or destruction, which sends it even when it is empty. The tests check
 * the same split whatever mix of PutByte, PutWord and Write is used. They also check that the
 * writer refuses every other stream operation, and that a target accepting too few bytes raises
 * EWriteError.
 */
#include "gif/encode/gif_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "gif/model/gif_exception.h"
#include "platform/exceptions.h"

namespace gif {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Contents(platform::TMemoryStream& stream) {
  return Bytes(stream.Memory(), stream.Memory() + stream.Size());
}

// Sub-blocks of what n bytes 0, 1, 2, ... written in one Write become.
struct SplitCase {
  int count;
  std::vector<int> blockLengths;  // on the target, in order
  // Lengths of the blocks on the target before the writer's destructor ran.
  std::vector<int> afterWrite;    // what had arrived before the writer went
};

class WriterSplit : public testing::TestWithParam<SplitCase> {};

// For 600 bytes, two full blocks (512 bytes with their length bytes) arrive during Write, and the
// 90-byte block follows on destruction.
TEST_P(WriterSplit, CutsIntoSubBlocks) {
  const SplitCase& c = GetParam();
  Bytes data(static_cast<std::size_t>(c.count));
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13 + 1);

  platform::TMemoryStream target;
  Bytes beforeDestruction;
  {
    TGIFWriter writer(target);
    EXPECT_EQ(writer.Write(data.data(), c.count), c.count);
    beforeDestruction = Contents(target);
  }
  const Bytes written = Contents(target);

  Bytes expected;
  std::size_t taken = 0;
  std::vector<int> lengthsBefore;
  for (int length : c.blockLengths) {
    expected.push_back(static_cast<std::uint8_t>(length));
    expected.insert(expected.end(), data.begin() + static_cast<std::ptrdiff_t>(taken),
                    data.begin() + static_cast<std::ptrdiff_t>(taken + static_cast<std::size_t>(length)));
    taken += static_cast<std::size_t>(length);
  }
  EXPECT_EQ(written, expected);
  std::size_t arrived = 0;
  // Each block adds its length byte.
  for (int length : c.afterWrite) arrived += static_cast<std::size_t>(length) + 1;
  EXPECT_EQ(beforeDestruction.size(), arrived);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, WriterSplit,
    testing::Values(SplitCase{255, {255}, {255}},            // full block at once, nothing pending
                    SplitCase{256, {255, 1}, {255}},         // the rest on destruction
                    SplitCase{0, {0}, {}},                   // pending though empty: a lone 0x00
                    SplitCase{1, {1}, {}},
                    SplitCase{600, {255, 255, 90}, {255, 255}},
                    SplitCase{510, {255, 255}, {255, 255}}),  // whole blocks: no empty one after
    [](const auto& info) { return "Bytes" + std::to_string(info.param.count); });

// PutByte, PutWord and Write in any mix cut the bytes as one Write does,
// also where a four-byte word straddles two sub-blocks.
TEST(GIFWriter, PutByteAndPutWordMatchOneWrite) {
  // 777 bytes fill three full blocks (765 bytes) and leave 12 for the last block.
  Bytes data(777);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
  platform::TMemoryStream whole;
  {
    TGIFWriter writer(whole);
    writer.Write(data.data(), static_cast<std::int64_t>(data.size()));
  }
  for (int pattern = 0; pattern < 5; ++pattern) {
    SCOPED_TRACE(pattern);
    platform::TMemoryStream pieces;
    {
      TGIFWriter writer(pieces);
      std::size_t at = 0;
      for (int step = 0; at < data.size(); ++step) {
        const int kind = (step + pattern) % 3;
        // With fewer than 4 bytes left a word would read past the end, so single bytes are used.
        if (kind == 0 || data.size() - at < 4) {
          writer.PutByte(data[at++]);
        } else if (kind == 1) {
          std::uint32_t word;
          // The word is loaded from memory, so matching output means PutWord emits its bytes in
          // the machine's memory order.
          std::memcpy(&word, data.data() + at, 4);
          writer.PutWord(word);
          at += 4;
        } else {
          // Chunks of 1 to 9 bytes, cut to what remains.
          const std::size_t n = std::min<std::size_t>(data.size() - at, 1 + step % 9);
          writer.Write(data.data() + at, static_cast<std::int64_t>(n));
          at += n;
        }
      }
    }
    EXPECT_EQ(Contents(pieces), Contents(whole));
  }
}

TEST(GIFWriter, FlushBlockSendsWhatIsBufferedAndClearsPending) {
  platform::TMemoryStream target;
  TGIFWriter writer(target);
  EXPECT_FALSE(writer.HasPending());
  // BlockFill counts the length byte slot plus the buffered bytes: 1 when empty, 3 after two
  // bytes.
  EXPECT_EQ(writer.BlockFill(), 1);
  writer.PutByte(7);
  writer.PutByte(9);
  EXPECT_TRUE(writer.HasPending());
  EXPECT_EQ(writer.BlockFill(), 3);
  writer.FlushBlock();
  EXPECT_FALSE(writer.HasPending());
  EXPECT_EQ(writer.BlockFill(), 1);
  EXPECT_EQ(Contents(target), (Bytes{2, 7, 9}));
}

// Every operation but Write fails with the platform's general class.
TEST(GIFWriter, RefusesEveryOtherStreamOperation) {
  platform::TMemoryStream target;
  TGIFWriter writer(target);
  // A plain TGIFStream refuses Write as well.
  TGIFStream base(target);
  std::uint8_t byte = 0;
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"Read", [&] { writer.Read(&byte, 1); }},
      {"Seek", [&] { writer.Seek(0, platform::soBeginning); }},
      {"Position", [&] { writer.Position(); }},
      {"Size", [&] { writer.Size(); }},
      {"base Write", [&] { base.Write(&byte, 1); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    try {
      operation();
      ADD_FAILURE() << "no exception";
    } catch (const GIFException&) {
      ADD_FAILURE() << "the GIF exception instead of the platform's";
    } catch (const platform::Exception& e) {
      EXPECT_EQ(e.ClassName(), "Exception");
      EXPECT_EQ(e.Message(), "Invalid stream operation");
    }
  }
  // None of the refused operations may have reached the target.
  EXPECT_EQ(target.Size(), 0);
}

// A target that takes only so many bytes in all.
class TShortStream : public platform::TMemoryStream {
 public:
  // Accepts room bytes in total, and after that writes fewer than asked.
  explicit TShortStream(std::int64_t room) : room_(room) {}
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    const std::int64_t n = std::min(count, room_);
    room_ -= n;
    return platform::TMemoryStream::Write(buffer, n);
  }

 private:
  std::int64_t room_;
};

// The first block to go out needs 256 bytes, more than the 100 of room.
TEST(GIFWriter, ShortTargetWriteRaisesWriteError) {
  TShortStream target(100);
  TGIFWriter writer(target);
  Bytes data(300, 1);
  EXPECT_THROW(writer.Write(data.data(), 300), platform::EWriteError);
  // After the failure the writer still holds pending bytes.
  EXPECT_TRUE(writer.HasPending());
}

}  // namespace
}  // namespace gif
