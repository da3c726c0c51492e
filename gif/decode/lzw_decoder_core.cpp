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
      CodeWidth(minCodeSize + 1),
      WidthLimit(2 * clear_),
      NextFree(clear_ + 2),
      definedEnd_(clear_ + 2),
      fill_(cursor.Full() ? 0 : cursor.segmentEnd[-1]) {
  // The codes below the clear code stand for themselves and never change;
  // the clear and end codes' entries stay 0. Entries from NextFree on are
  // cleared when the general road starts to keep the table (EnterIrregular).
  for (int i = 0; i < clear_; ++i) {
    PrefixOf[i] = 0;
    SuffixOf[i] = static_cast<std::uint8_t>(i);
    Length[i] = 1;
    Source[i] = kNoSource;
  }
  std::fill(PrefixOf + clear_, PrefixOf + kTableSize, std::uint16_t{0});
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
  const std::int64_t imageEnd = cursor_.ImageSize();
  std::uint8_t* next = cursor_.next;
  std::uint8_t* segmentEnd = cursor_.segmentEnd;
  int width = CodeWidth;
  int widthLimit = WidthLimit;
  int nextFree = NextFree;
  int previous = PreviousCode;
  int first = FirstPixel;
  std::int64_t previousStart = previousStart_;
  const auto clear = static_cast<unsigned>(clear_);
  const int end = end_;
  int code;
  for (;;) {
    if (bitPos + width < bitLimit) {
      code = CodeReader::Extract(bytes, bitPos, width);
      bitPos += width;
    } else {
      reader_.SetBitPos(bitPos);
      code = reader_.ReadCodeAtBlockEnd(width);
      bitPos = reader_.BitPosition();
      bitLimit = reader_.BitLimitValue();
    }
    std::uint8_t* const start = next;
    const std::int64_t startOffset = start - base;
    const std::int64_t room = segmentEnd - start;
    if (static_cast<unsigned>(code) < clear) {
      *next++ = static_cast<std::uint8_t>(code);
      first = code;
    } else if (code > end && code < nextFree) {
      const int length = Length[code];
      if (length > room) break;
      const std::uint32_t source = Source[code];
      if (source != kNoSource) {
        first = base[source];
        CopyString(next, base + source, length, room, imageEnd - source);
      } else {
        int link = code;
        for (std::uint8_t* at = next + length - 1; at > next; --at) {
          *at = SuffixOf[link];
          link = PrefixOf[link];
        }
        *next = static_cast<std::uint8_t>(link);
        first = link;
      }
      next += length;
    } else if (code == nextFree && previousStart + Length[previous] == startOffset) {
      const int length = Length[previous] + 1;
      if (length > room) break;
      CopyRepeating(next, base + previousStart, length, room);
      next += length;
    } else {
      break;
    }
    if (nextFree < kTableSize) {
      PrefixOf[nextFree] = static_cast<std::uint16_t>(previous);
      SuffixOf[nextFree] = static_cast<std::uint8_t>(first);
      Length[nextFree] = static_cast<std::uint16_t>(Length[previous] + 1);
      Source[nextFree] = previousStart + Length[previous] == startOffset
                             ? static_cast<std::uint32_t>(previousStart)
                             : kNoSource;
      if (++nextFree >= widthLimit && widthLimit < kTableSize) {
        widthLimit *= 2;
        ++width;
      }
    }
    previous = code;
    previousStart = startOffset;
    if (next == segmentEnd) {
      cursor_.next = next;
      if (!cursor_.NextSegment()) {
        code = kImageFull;
        break;
      }
      next = cursor_.next;
      segmentEnd = cursor_.segmentEnd;
    }
  }
  reader_.SetBitPos(bitPos);
  if (code != kImageFull) cursor_.next = next;
  definedEnd_ = std::max(definedEnd_, nextFree);
  CodeWidth = width;
  WidthLimit = widthLimit;
  NextFree = nextFree;
  PreviousCode = previous;
  FirstPixel = first;
  previousStart_ = previousStart;
  return code;
}

int LzwDecoder::DecodeCode(int code, bool place) {
  if (code < 0) {
    return code == kReadFailed ? Fail(code, messages::kPrematureEnd) : code;
  }
  if (code == clear_) return ClearTable(place);
  if (code == end_) {
    if (!reader_.HasSeenTerminator()) reader_.SkipRest();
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
    if (PrefixOf[code] == code) return Fail(kCircularEntry, messages::kCircularTableEntry);
    code = PrefixOf[code];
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
  PrefixOf[NextFree] = static_cast<std::uint16_t>(PreviousCode);
  SuffixOf[NextFree] = static_cast<std::uint8_t>(FirstPixel);
  if (!irregular_) {
    Length[NextFree] = static_cast<std::uint16_t>(Length[PreviousCode] + 1);
    const bool onePiece = previousStart_ + Length[PreviousCode] == stringStart;
    Source[NextFree] = onePiece ? static_cast<std::uint32_t>(previousStart_) : kNoSource;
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
    std::fill(PrefixOf + NextFree, PrefixOf + definedEnd_, std::uint16_t{0});
    std::fill(SuffixOf + NextFree, SuffixOf + definedEnd_, std::uint8_t{0});
    definedEnd_ = NextFree;
  }
}

int LzwDecoder::Fail(int result, const char* message) {
  failure_ = message;
  return result;
}

}  // namespace gif::lzw
