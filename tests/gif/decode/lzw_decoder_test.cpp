// The decoder's edge cases, each with its input bytes and everything the
// decode must leave behind: pixels, warnings, error, stream position.
#include <gtest/gtest.h>

#include "gif/decode/lzw_decoder.h"
#include "gif/model/gif_messages.h"
#include "lzw_test_data.h"

namespace gif::decode_testing {
namespace {

constexpr std::uint8_t kNextBlock = 0x2C;
constexpr std::uint8_t kFill = 9;

struct Case {
  std::string name;
  Bytes data;
  Shape shape;
  Bytes pixels;
  std::vector<std::string> warnings;
  std::string error;
  std::int64_t position;  // where the stream must stand afterwards
  StreamKind kind = StreamKind::kMemory;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::int64_t SizeOf(const Bytes& bytes) { return static_cast<std::int64_t>(bytes.size()); }

Shape Row(std::int32_t width) { return {width, 1, false, kFill}; }

// Minimum code size 2: clear code 4, end code 5, codes start 3 bits wide.
CodeStream Small() { return CodeStream(2); }

std::vector<Case> StreamCases() {
  std::vector<Case> cases;
  {
    const Bytes data{0x08, 0x04, 0x00, 0x01, 0x04, 0x04, 0x00};
    cases.push_back({"OnePixelFromFourBytes", Concat(data, {kNextBlock}), Row(1), {0}, {}, "", 7});
  }
  {
    // A clear code right after a clear code is not the first code.
    const Bytes data = ImageData(2, Small().Add({4, 4, 1, 4, 4, 2, 5}).Packed());
    cases.push_back({"ClearCodeRunsActAsOne", Concat(data, {kNextBlock}), Row(2), {1, 2}, {}, "",
                     SizeOf(data)});
  }
  {
    // 1, 2 define entry 6 = {1, 2}; code 7 is NextFree: entry 6's last
    // string {2} plus its own first pixel.
    const Bytes data = ImageData(2, Small().Add({4, 1, 2, 7, 5}).Packed());
    cases.push_back({"CodeEqualToNextFree", Concat(data, {kNextBlock}), Row(4), {1, 2, 2, 2}, {},
                     "", SizeOf(data)});
  }
  {
    // End code after one pixel: the rest keep the fill value, the sub-blocks
    // that follow are skipped, and nothing of the next block is read.
    const Bytes data = ImageData(2, Small().Add({4, 1, 5, 2, 3, 0, 1, 2, 3}).Packed(), 1);
    cases.push_back({"EarlyEndCode", Concat(data, {kNextBlock}), {2, 2, false, kFill},
                     {1, kFill, kFill, kFill}, {}, "", SizeOf(data)});
  }
  {
    // The end code as the first code after a clear ends the data like any
    // end code: no pixel of its value, the rest skipped.
    const Bytes atStart = ImageData(2, Small().Add({5, 1, 2}).Packed(), 1);
    cases.push_back({"EndCodeRightAfterTheStart", Concat(atStart, {kNextBlock}), Row(3),
                     {kFill, kFill, kFill}, {}, "", SizeOf(atStart)});
    const Bytes afterClear = ImageData(2, Small().Add({4, 1, 4, 5, 2}).Packed(), 1);
    cases.push_back({"EndCodeRightAfterAClear", Concat(afterClear, {kNextBlock}), Row(3),
                     {1, kFill, kFill}, {}, "", SizeOf(afterClear)});
  }
  {
    // A sub-block that announces 15 bytes where 2 are left: the codes in the
    // 2 bytes (clear, 1, 2, 3 and 4 bits of the next) still decode.
    Bytes data = ImageData(2, Small().Add({4, 1, 2, 3, 0, 5}).Packed(), 255, false);
    data[1] = 15;
    data.resize(4);
    cases.push_back({"SubBlockBeyondTheStream", data, Row(4), {1, 2, 3, kFill},
                     {messages::kPrematureEnd}, "", SizeOf(data)});
  }
  {
    // The same, from a stream that claims 40 bytes more than it gives: the
    // short read is an error.
    Bytes data = ImageData(2, Small().Add({4, 1, 2, 3, 0, 5}).Packed(), 255, false);
    data[1] = 15;
    data.resize(4);
    cases.push_back({"StreamDeliversLessThanItHolds", data, Row(4), {kFill, kFill, kFill, kFill},
                     {}, messages::kPrematureEnd, SizeOf(data), StreamKind::kOversized});
  }
  {
    // Codes fill the 2 data bytes exactly (3 + 3 + 3 + 3 + 4 bits): the last
    // one comes with the terminator, and each request after it finds no bit.
    const Bytes data = ImageData(2, Small().Add({4, 1, 2, 3, 0}).Packed());
    cases.push_back({"BitsRunOutAfterTheTerminator", Concat(data, {kNextBlock}), Row(8),
                     {1, 2, 3, 0, kFill, kFill, kFill, kFill},
                     {messages::kBitBufferUnderRun, messages::kBitBufferUnderRun}, "",
                     SizeOf(data)});
  }
  {
    cases.push_back({"NoMinimumCodeSize", {}, Row(2), {kFill, kFill}, {}, "", 0});
  }
  {
    // No pixels: the one request after them reads the first code, and the
    // rest of the data is skipped.
    const Bytes data = ImageData(2, Small().Add({4, 1, 2, 3, 5}).Packed(), 1);
    cases.push_back({"EmptyImage", Concat(data, {kNextBlock}), Row(0), {}, {}, "", SizeOf(data)});
  }
  return cases;
}

// The four choices the decoder makes where the classic algorithm is silent.
std::vector<Case> ChoiceCases() {
  std::vector<Case> cases;
  for (const int minCodeSize : {12, 255}) {
    const Bytes data{static_cast<std::uint8_t>(minCodeSize), 2, 0x11, 0x22, 1, 0x33, 0};
    cases.push_back({"MinCodeSize" + std::to_string(minCodeSize) + "IsSkipped",
                     Concat(data, {kNextBlock}), {2, 2, false, kFill},
                     {kFill, kFill, kFill, kFill}, {messages::kMinCodeSizeTooLarge}, "",
                     SizeOf(data)});
  }
  {
    const Bytes data{12, 10, 0x11, 0x22};
    cases.push_back({"MinCodeSizeSkipStopsAtTheStreamEnd", data, Row(1), {kFill},
                     {messages::kMinCodeSizeTooLarge}, "", SizeOf(data)});
  }
  {
    // Minimum code size 8: 259 lies beyond NextFree 258, so entry 259 is
    // then defined with 259 as its own prefix.
    const Bytes data = ImageData(8, CodeStream(8).Add({256, 0, 259, 0, 259, 257}).Packed());
    cases.push_back({"SelfReferringEntry", data, Row(10), {}, {}, messages::kCircularTableEntry,
                     0});
  }
  {
    // Entry 259 gets 261 as its prefix before 261 exists; 261 is then
    // defined with 259 as its prefix, and the chain 259, 261, 259, ... never
    // reaches a pixel.
    const Bytes data =
        ImageData(8, CodeStream(8).Add({256, 0, 261, 0, 259, 0, 259, 257}).Packed());
    cases.push_back({"EntriesReferringToEachOther", data, Row(20), {}, {},
                     messages::kCircularTableEntry, 0});
  }
  {
    // More codes than pixels, over many sub-blocks: the rest is skipped.
    const Bytes data = ImageData(2, Small().Add({4, 1, 2, 3, 0, 1, 2, 3, 0, 5}).Packed(), 1);
    cases.push_back({"SurplusCodesAreSkipped", Concat(data, {kNextBlock}), Row(2), {1, 2}, {}, "",
                     SizeOf(data)});
  }
  {
    // The last string {1, 1} (code 6) has one pixel more than the image.
    const Bytes data = ImageData(2, Small().Add({4, 1, 1, 6, 2, 3, 0, 5}).Packed(), 1);
    cases.push_back({"LastStringLongerThanTheImage", Concat(data, {kNextBlock}), Row(3),
                     {1, 1, 1}, {}, "", SizeOf(data)});
  }
  {
    const Bytes data = ImageData(2, Small().Add({4, 1, 2, 3, 0, 1, 2, 3}).Packed(), 1, false);
    cases.push_back({"SurplusSkipStopsAtTheStreamEnd", data, Row(2), {1, 2}, {}, "",
                     SizeOf(data)});
  }
  return cases;
}

std::vector<Case> MinCodeSizeCases() {
  std::vector<Case> cases;
  for (const int minCodeSize : {0, 1, 2, 8, 9, 11}) {
    // Two codes below the clear code, then the entry they define; pixels are
    // the codes' low bytes.
    CodeStream codes(minCodeSize);
    const int high = codes.Clear() - 1;
    const int middle = codes.Clear() / 2;
    codes.Add({codes.Clear(), high, middle, codes.Clear() + 2, codes.End()});
    const Bytes data = ImageData(minCodeSize, codes.Packed());
    const auto h = static_cast<std::uint8_t>(high), m = static_cast<std::uint8_t>(middle);
    cases.push_back({"MinCodeSize" + std::to_string(minCodeSize), Concat(data, {kNextBlock}),
                     Row(4), {h, m, h, m}, {}, "", SizeOf(data)});
  }
  return cases;
}

class LzwDecoderCase : public ::testing::TestWithParam<Case> {};

TEST_P(LzwDecoderCase, LeavesPixelsWarningsErrorAndPosition) {
  const Case& c = GetParam();
  const Outcome outcome = RunDecode(DecodeImageData, c.data, c.shape, c.kind);
  EXPECT_EQ(outcome.warnings, c.warnings);
  EXPECT_EQ(outcome.error, c.error);
  // After an error the loader drops the frame and restores the stream.
  if (!c.error.empty()) return;
  EXPECT_EQ(outcome.pixels, c.pixels);
  EXPECT_EQ(outcome.position, c.position);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Streams, LzwDecoderCase, ::testing::ValuesIn(StreamCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Choices, LzwDecoderCase, ::testing::ValuesIn(ChoiceCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(MinCodeSizes, LzwDecoderCase, ::testing::ValuesIn(MinCodeSizeCases()),
                         CaseName);

// Entries 258 to 4095 defined by roots r0, r1, ... are {r(j), r(j+1)}; once
// the table is full, 12-bit codes go on and define nothing (a code 5 must not
// redefine entry 4095), until a clear code brings back 9-bit codes.
TEST(LzwDecoderFullTable, CodesStayTwelveBitsWideUntilAClear) {
  CodeStream codes(8);
  codes.Add(codes.Clear());
  const int roots = 1 + (4096 - 258);
  Bytes expected;
  for (int j = 0; j < roots; ++j) {
    codes.Add(j % 256);
    expected.push_back(static_cast<std::uint8_t>(j));
  }
  ASSERT_EQ(codes.NextFree(), 4096);
  codes.AddRaw(5, 12).AddRaw(4095, 12).AddRaw(256, 12).AddRaw(9, 9).AddRaw(257, 9);
  const Bytes tail{5, static_cast<std::uint8_t>(roots - 2), static_cast<std::uint8_t>(roots - 1), 9};
  expected.insert(expected.end(), tail.begin(), tail.end());
  const Bytes data = ImageData(8, codes.Packed());
  const Outcome outcome =
      RunDecode(DecodeImageData, Concat(data, {kNextBlock}), Row(static_cast<int>(expected.size())));
  EXPECT_EQ(outcome.pixels, expected);
  EXPECT_TRUE(outcome.warnings.empty());
  EXPECT_EQ(outcome.position, SizeOf(data));
}

// Rows arrive in the order 0, 8, 16, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...
TEST(LzwDecoderInterlaced, PlacesRowsInPassOrder) {
  const std::vector<std::vector<std::int32_t>> orders = {
      {0}, {0, 1}, {0, 2, 1}, {0, 4, 2, 1, 3}, {0, 4, 2, 6, 1, 3, 5, 7}, {0, 8, 4, 2, 6, 1, 3, 5, 7}};
  for (const auto& order : orders) {
    const auto height = static_cast<std::int32_t>(order.size());
    SCOPED_TRACE("height " + std::to_string(height));
    // Data row k holds two pixels of value k.
    CodeStream codes(4);
    codes.Add(codes.Clear());
    for (std::int32_t k = 0; k < height; ++k) codes.Add({k, k});
    codes.Add(codes.End());
    const Bytes data = ImageData(4, codes.Packed());
    const Outcome outcome = RunDecode(DecodeImageData, data, {2, height, true, kFill});
    Bytes expected(2 * order.size());
    for (std::int32_t k = 0; k < height; ++k) {
      expected[2 * order[k]] = expected[2 * order[k] + 1] = static_cast<std::uint8_t>(k);
    }
    EXPECT_EQ(outcome.pixels, expected);
    EXPECT_EQ(outcome.position, SizeOf(data));
  }
}

// A 16×9 interlaced image: row 8, the last, arrives second. A clear code in
// it puts the following pixels 5, 6 at bytes 130 and 131 of 144, and the
// entry they define ({5, 6}) is then used at the start of row 4, with room
// for 16-byte copies there but not at its source.
TEST(LzwDecoderInterlaced, CopiesStringsFromTheImagesLastBytes) {
  CodeStream codes(4);
  codes.Add(codes.Clear());
  std::vector<Bytes> dataRows;
  codes.Add({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  dataRows.push_back({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  codes.Add({1, 2, codes.Clear(), 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2});
  dataRows.push_back({1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2});
  codes.Add(18);  // entry 18: {5, 6}
  codes.Add({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
  dataRows.push_back({5, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
  for (int k = 3; k < 9; ++k) {
    for (int x = 0; x < 16; ++x) codes.Add(k);
    dataRows.push_back(Bytes(16, static_cast<std::uint8_t>(k)));
  }
  codes.Add(codes.End());
  constexpr std::int32_t kRowOrder[] = {0, 8, 4, 2, 6, 1, 3, 5, 7};
  Bytes expected(16 * 9);
  for (int k = 0; k < 9; ++k) {
    std::copy(dataRows[k].begin(), dataRows[k].end(), expected.begin() + 16 * kRowOrder[k]);
  }
  const Outcome outcome = RunDecode(DecodeImageData, ImageData(4, codes.Packed()), {16, 9, true, 0});
  EXPECT_EQ(outcome.pixels, expected);
  EXPECT_TRUE(outcome.warnings.empty());
}

}  // namespace
}  // namespace gif::decode_testing
