#include "gif/decode/lzw_decoder_core.h"

#include <algorithm>
#include <cstring>

#include "gif/model/gif_messages.h"

namespace gif::lzw {

namespace {

template <int N>
inline void CopyChunk(std::uint8_t* destination, const std::uint8_t* source) {
  std::uint8_t chunk[N];
  std::memcpy(chunk, source, N);
  std::memcpy(destination, chunk, N);
}

// Copies a string placed earlier (which never overlaps its destination).
// With room for the overrun on both sides it moves 16 bytes at a time: the
// bytes beyond length that this writes are not placed yet, and later strings
// overwrite them. (In an interlaced image the source may lie in a row after
// the destination's, hence the source's own room.)
inline void CopyString(std::uint8_t* destination, const std::uint8_t* source, int length,
                       std::int64_t room, std::int64_t sourceRoom) {
  if (room >= length + 15 && sourceRoom >= length + 15) {
    for (int i = 0; i < length; i += 16) CopyChunk<16>(destination + i, source + i);
  } else {
    std::memcpy(destination, source, static_cast<std::size_t>(length));
  }
}

// Copies a string that starts length - 1 bytes before its destination (the
// previous string followed by its own first pixel): each byte may come from
// one this copy has just written, so chunks must not reach past what is
// already in place.
inline void CopyRepeating(std::uint8_t* destination, const std::uint8_t* source, int length,
                          std::int64_t room) {
  const int distance = length - 1;
  if (distance >= 16 && room >= length + 15) {
    for (int i = 0; i < length; i += 16) CopyChunk<16>(destination + i, source + i);
  } else if (distance >= 8 && room >= length + 7) {
    for (int i = 0; i < length; i += 8) CopyChunk<8>(destination + i, source + i);
  } else {
    for (int i = 0; i < length; ++i) destination[i] = source[i];
  }
}

}  // namespace

LzwDecoder::LzwDecoder(platform::TStream& stream, const DecoderWarningSink& warn,
                       PixelCursor& cursor, int minCodeSize)
    : reader_(stream, warn, 1 << minCodeSize),
      cursor_(cursor),
      minCodeSize_(minCodeSize),
      clear_(1 << minCodeSize),
      end_(clear_ + 1),
      lastSource_(cursor.ImageSize() - kChunk),
      CodeWidth(minCodeSize + 1),
      WidthLimit(2 * clear_),
      NextFree(clear_ + 2),
      definedEnd_(clear_ + 2),
      fill_(cursor.Full() ? 0 : cursor.segmentEnd[-1]) {
  // The codes below the clear code stand for themselves and never change;
  // the clear and end codes' entries stay 0. Entries from NextFree on are
  // cleared when the general road starts to keep the table (EnterIrregular).
  for (int i = 0; i < clear_; ++i) {
    Table[i] = {static_cast<std::uint32_t>(i), 1, 0};
    ShortLength[i] = 1;  // RootBytes always has the room for 16-byte reads
    SuffixOf[i] = static_cast<std::uint8_t>(i);
    RootBytes[i] = static_cast<std::uint8_t>(i);
  }
  std::fill(RootBytes + clear_, RootBytes + clear_ + kRootPadding, std::uint8_t{0});
  std::fill(Table + clear_, Table + kTableSize, TableEntry{kNoSource, 0, 0});
  std::fill(ShortLength + clear_, ShortLength + kTableSize, std::uint8_t{0});
  std::fill(SuffixOf + clear_, SuffixOf + kTableSize, std::uint8_t{0});
}

int LzwDecoder::FillImage() {
  int result = 0;
  while (!cursor_.Full() && result >= 0) {
    const int code = irregular_ ? reader_.ReadCode(CodeWidth) : RunRegular();
    if (code != kImageFull) result = DecodeCode(code, true);
  }
  RestoreOverrun();
  return result;
}

// Chunked copies may have run up to kOverrun bytes past the last pixel
// placed, inside its segment; when the data ended there, those pixels get
// their fill value back.
void LzwDecoder::RestoreOverrun() {
  if (cursor_.Full()) return;
  const auto count = std::min<std::int64_t>(kOverrun, cursor_.segmentEnd - cursor_.next);
  std::memset(cursor_.next, fill_, static_cast<std::size_t>(count));
}

void LzwDecoder::RequestOnceMore() {
  if (surplus_ > 0 || endCodeMet_ || failure_ == messages::kCircularTableEntry) return;
  // The table may be mid-way through a reset that the regular road does
  // lazily; the general road sees it as it stands.
  EnterIrregular();
  DecodeCode(reader_.ReadCode(CodeWidth), false);
}

// The common case, in registers: codes below the clear code, defined entries
// and a code equal to NextFree, whose strings fit into the current segment.
// Answers the first code it leaves to the general road, or kImageFull.
int LzwDecoder::RunRegular() {
  const std::uint8_t* const bytes = reader_.Bytes();
  std::int64_t bitPos = reader_.BitPosition();
  std::int64_t bitLimit = reader_.BitLimitValue();
  std::uint8_t* const base = cursor_.base;
  std::uint8_t* next = cursor_.next;
  std::uint8_t* segmentEnd = cursor_.segmentEnd;
  const int clear = clear_;
  int width = CodeWidth;
  int mask = (1 << width) - 1;  // also WidthLimit - 1: the width grows once NextFree passes it
  int nextFree = NextFree;
  int previous = PreviousCode;
  int first = FirstPixel;
  int previousLength = Table[previous].Length;
  // The next entry's source: where the previous string starts while the next
  // string directly follows it (the two then make the entry's string).
  std::uint32_t previousSource = kNoSource;
  if (previousStart_ >= 0 && previousStart_ + previousLength == next - base) {
    previousSource = SourceAt(previousStart_);
  }
  int code;
  for (;;) {
    if (bitPos + width < bitLimit) {
      code = CodeReader::Extract(bytes, bitPos, mask);
      bitPos += width;
    } else {
      reader_.SetBitPos(bitPos);
      code = reader_.ReadCodeAtBlockEnd(width);
      bitPos = reader_.BitPosition();
      bitLimit = reader_.BitLimitValue();
    }
    std::uint8_t* const start = next;
    int length;
    if (static_cast<unsigned>(code) < static_cast<unsigned>(nextFree)) {
      // A code below the clear code (its source is in RootBytes) or an entry:
      // one road for both, so that their mix costs no mispredicted branch.
      length = ShortLength[code];
      if (static_cast<unsigned>(length - 1) < kChunk && segmentEnd - next >= kChunk) {
        const std::uint8_t* const from = (code < clear ? RootBytes : base) + Table[code].Source;
        first = *from;
        CopyChunk<kChunk>(next, from);
      } else {
        if (length == 0) break;  // the clear or end code
        length = Table[code].Length;
        if (length > segmentEnd - next) break;
        first = CopyEntry(code, next, length, segmentEnd - next);
      }
    } else if (code == nextFree && previousSource != kNoSource) {
      length = previousLength + 1;
      if (length > segmentEnd - next) break;
      CopyRepeating(next, base + previousSource, length, segmentEnd - next);
    } else {
      break;
    }
    next += length;
    if (nextFree < mask) {
      Define(nextFree++, previous, first, previousLength + 1, previousSource);
    } else if (nextFree < kTableSize) {
      Define(nextFree++, previous, first, previousLength + 1, previousSource);
      if (width < 12) {
        ++width;
        mask = (1 << width) - 1;
      }
    }
    previous = code;
    previousLength = length;
    previousSource = SourceAt(start - base);
    if (next == segmentEnd) {
      cursor_.next = next;
      if (!cursor_.NextSegment()) {
        code = kImageFull;
        break;
      }
      next = cursor_.next;
      segmentEnd = cursor_.segmentEnd;
      previousSource = kNoSource;
    }
  }
  reader_.SetBitPos(bitPos);
  if (code != kImageFull) cursor_.next = next;
  definedEnd_ = std::max(definedEnd_, nextFree);
  CodeWidth = width;
  WidthLimit = 1 << width;
  NextFree = nextFree;
  PreviousCode = previous;
  FirstPixel = first;
  previousStart_ = previousSource == kNoSource ? kNotOnePiece : previousSource;
  return code;
}

// Where a string that starts at offset in the image can be copied from with
// 16-byte reads: anywhere but the last 16 bytes.
std::uint32_t LzwDecoder::SourceAt(std::int64_t offset) const {
  return offset <= lastSource_ ? static_cast<std::uint32_t>(offset) : kNoSource;
}

// A regular entry: all of the table's views of it.
void LzwDecoder::Define(int entry, int prefix, int first, int length, std::uint32_t source) {
  Table[entry] = {source, static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(prefix)};
  ShortLength[entry] =
      static_cast<std::uint8_t>(length <= kChunk && source != kNoSource ? length : kSlowString);
  SuffixOf[entry] = static_cast<std::uint8_t>(first);
}

// A string of the regular road that is long, near the segment's end, or has
// no source in one piece (it is then written back to front from its chain);
// answers its first pixel.
int LzwDecoder::CopyEntry(int code, std::uint8_t* destination, int length, std::int64_t room) {
  const std::uint32_t source = Table[code].Source;
  if (source != kNoSource) {
    const bool root = code < clear_;
    const std::uint8_t* const from = (root ? RootBytes : cursor_.base) + source;
    const std::int64_t sourceRoom = root ? kRootPadding : cursor_.ImageSize() - source;
    CopyString(destination, from, length, room, sourceRoom);
    return *from;
  }
  int link = code;
  for (std::uint8_t* at = destination + length - 1; at > destination; --at) {
    *at = SuffixOf[link];
    link = Table[link].PrefixOf;
  }
  *destination = static_cast<std::uint8_t>(link);
  return link;
}

int LzwDecoder::DecodeCode(int code, bool place) {
  if (code < 0) {
    return code == kReadFailed ? Fail(code, messages::kPrematureEnd) : code;
  }
  if (code == clear_) return ClearTable(place);
  if (code == end_) {
    reader_.SkipRest();
    endCodeMet_ = true;
    return kEndOfData;
  }
  return DecodeString(code, place);
}

// A clear code: a fresh table (entries beyond NextFree are cleared only when
// the general road needs them), then the first code that is not a clear code
// is a pixel as read.
int LzwDecoder::ClearTable(bool place) {
  CodeWidth = minCodeSize_ + 1;
  WidthLimit = 2 * clear_;
  NextFree = clear_ + 2;
  int code;
  do {
    code = reader_.ReadCode(CodeWidth);
  } while (code == clear_);
  if (code == kReadFailed) return Fail(code, messages::kPrematureEnd);
  // The end code ends the data here as anywhere else: taken as a pixel, it
  // would place a value beyond every colour table (the clear code + 1).
  if (code == end_) return DecodeCode(code, place);
  FirstPixel = PreviousCode = code;
  if (code < 0) return code;
  if (code >= clear_) {
    EnterIrregular();
  } else {
    irregular_ = false;
  }
  if (place) {
    const auto pixel = static_cast<std::uint8_t>(code);
    PlaceString(&pixel, 1);
  }
  return 0;
}

// A data code on the general road: the string is pushed into PixelStack from
// its last pixel back to its first, then placed.
int LzwDecoder::DecodeString(int code, bool place) {
  const int incoming = code;
  std::uint8_t* const bottom = PixelStack + kStackSize;
  std::uint8_t* top = bottom;
  if (code >= NextFree) {
    if (code > NextFree && !irregular_) EnterIrregular();
    *--top = static_cast<std::uint8_t>(FirstPixel);
    code = PreviousCode;
  }
  while (code >= clear_) {
    // A chain longer than the stack can only come from entries that refer to
    // each other.
    if (top == PixelStack) return Fail(kCircularEntry, messages::kCircularTableEntry);
    *--top = SuffixOf[code];
    if (Table[code].PrefixOf == code) return Fail(kCircularEntry, messages::kCircularTableEntry);
    code = Table[code].PrefixOf;
  }
  if (top == PixelStack) return Fail(kCircularEntry, messages::kCircularTableEntry);
  FirstPixel = code;
  *--top = static_cast<std::uint8_t>(code);
  const bool placing = place && !cursor_.Full();
  AddEntry(placing ? cursor_.next - cursor_.base : kNotOnePiece);
  PreviousCode = incoming;
  if (placing) PlaceString(top, static_cast<std::int32_t>(bottom - top));
  return 0;
}

// Defines NextFree as the previous string followed by FirstPixel; while the
// table is regular, also its length and where it lies (the previous string
// in one piece, directly followed by the string that starts at stringStart).
void LzwDecoder::AddEntry(std::int64_t stringStart) {
  if (NextFree >= kTableSize) return;
  if (irregular_) {
    Table[NextFree].PrefixOf = static_cast<std::uint16_t>(PreviousCode);
    SuffixOf[NextFree] = static_cast<std::uint8_t>(FirstPixel);
  } else {
    const int previousLength = Table[PreviousCode].Length;
    const bool onePiece = previousStart_ + previousLength == stringStart;
    Define(NextFree, PreviousCode, FirstPixel, previousLength + 1,
           onePiece ? SourceAt(previousStart_) : kNoSource);
  }
  ++NextFree;
  definedEnd_ = std::max(definedEnd_, NextFree);
  if (NextFree >= WidthLimit && WidthLimit < kTableSize) {
    WidthLimit *= 2;
    ++CodeWidth;
  }
}

void LzwDecoder::PlaceString(const std::uint8_t* string, std::int32_t length) {
  std::uint8_t* const start = cursor_.next;
  if (length <= cursor_.segmentEnd - start) {
    std::memcpy(start, string, static_cast<std::size_t>(length));
    cursor_.next += length;
    previousStart_ = start - cursor_.base;
    if (cursor_.next == cursor_.segmentEnd) cursor_.NextSegment();
  } else {
    surplus_ = cursor_.PlaceAcross(string, length);
    previousStart_ = kNotOnePiece;
  }
}

// From here on the general road decodes every code until a clear code; it
// walks chains through entries beyond NextFree, which must read as 0. Only
// entries defined since the last time can be other than 0, so hostile data
// that does this after every clear code costs no more than it defines.
void LzwDecoder::EnterIrregular() {
  irregular_ = true;
  if (definedEnd_ > NextFree) {
    for (int i = NextFree; i < definedEnd_; ++i) Table[i].PrefixOf = 0;
    std::fill(SuffixOf + NextFree, SuffixOf + definedEnd_, std::uint8_t{0});
    definedEnd_ = NextFree;
  }
}

int LzwDecoder::Fail(int result, const char* message) {
  failure_ = message;
  return result;
}

}  // namespace gif::lzw
