// The LZW decoder's state for one image: the string table, the code reader
// and the pixel cursor, and the routines that turn codes into pixels.
#pragma once

#include <cstdint>

#include "gif/decode/lzw_code_reader.h"
#include "gif/decode/lzw_pixel_cursor.h"

namespace gif::lzw {

inline constexpr int kTableSize = 4096;
inline constexpr int kStackSize = 8192;
inline constexpr int kCircularEntry = -4;  // a table chain that never ends

// Decodes codes into pixels. The data's meaning is the classic one, code by
// code: a clear code resets the table and the first code after it (the first
// one that is not a clear code) is a pixel as read, whatever its value, but
// for the end code, which ends the data there as anywhere else; a
// code at or beyond NextFree is the previous string plus FirstPixel; a string
// is walked back through PrefixOf to a code below the clear code; an entry is
// defined after every data code while the table has room, and the code width
// grows as NextFree reaches WidthLimit. Pixels are the low bytes of the values.
//
// Two roads give the same pixels. While the table is regular (every entry's
// prefix was defined before it, which holds in any well-formed stream), a
// string is copied from where the same string was last placed in the image
// (an entry is its prefix's string followed by the next string's first pixel,
// and the two lie one after the other), or written back to front from its
// chain when that place is not one piece or lies within 16 bytes of the
// image's end (copies read 16 bytes at a time). Anything else — a code beyond
// NextFree, a first code after a clear that is not below the clear code, a
// string that crosses a segment or the image's end — takes the general road,
// which walks the chain into PixelStack exactly as a stack-based decoder does.
// After a code beyond NextFree or such a first code the table may refer
// forward, so the general road keeps every code until the next clear code.
class LzwDecoder {
 public:
  LzwDecoder(platform::TStream& stream, const DecoderWarningSink& warn, PixelCursor& cursor,
             int minCodeSize);
  LzwDecoder(const LzwDecoder&) = delete;
  LzwDecoder& operator=(const LzwDecoder&) = delete;

  // Places pixels until the image is full; answers 0 then, or the negative
  // value that stopped it (kBitsRanOut, kEndOfData, kReadFailed,
  // kCircularEntry).
  int FillImage();
  // The one request that follows the pixels: reads the end code of a
  // well-formed stream. Delivers nothing when pixels of the last string are
  // still waiting, after an end code, or after a circular entry.
  void RequestOnceMore();

  CodeReader& Reader() { return reader_; }
  bool EndCodeMet() const { return endCodeMet_; }
  // The error met, or null.
  const char* Failure() const { return failure_; }

 private:
  static constexpr std::uint32_t kNoSource = 0xFFFFFFFF;
  static constexpr std::int64_t kNotOnePiece = -(std::int64_t{1} << 40);
  static constexpr int kImageFull = -100;
  static constexpr int kOverrun = 15;      // how far chunked copies may write past a string
  static constexpr int kChunk = 16;        // bytes a chunked copy moves at a time
  static constexpr int kRootPadding = 16;  // RootBytes's room for chunked reads
  static constexpr int kSlowString = 255;  // ShortLength of the strings the 16-byte road can't copy

  // One table entry, read and written in one piece by the regular road.
  struct TableEntry {
    std::uint32_t Source;    // where its string lies: in the image, in RootBytes for the
                             // codes below the clear code, or kNoSource
    std::uint16_t Length;    // its string's length while the table is regular; 0 for the
                             // clear and end codes
    std::uint16_t PrefixOf;  // the code of its string without the last pixel
  };

  int RunRegular();
  int CopyEntry(int code, std::uint8_t* destination, int length, std::int64_t room);
  std::uint32_t SourceAt(std::int64_t offset) const;
  void Define(int entry, int prefix, int first, int length, std::uint32_t source);
  int DecodeCode(int code, bool place);
  int ClearTable(bool place);
  int DecodeString(int code, bool place);
  void AddEntry(std::int64_t stringStart);
  void PlaceString(const std::uint8_t* string, std::int32_t length);
  void EnterIrregular();
  void RestoreOverrun();
  int Fail(int result, const char* message);

  CodeReader reader_;
  PixelCursor& cursor_;
  const int minCodeSize_;
  const int clear_;  // the clear code; the end code follows it
  const int end_;
  const std::int64_t lastSource_;  // the last place a source may start: 16 bytes before the end
  int CodeWidth;
  int WidthLimit;
  int NextFree;
  int FirstPixel = 0;
  int PreviousCode = 0;
  bool irregular_ = false;
  bool endCodeMet_ = false;
  std::int32_t surplus_ = 0;  // pixels of the last string left over
  // Where the previous string starts, when it is known to lie in one piece.
  std::int64_t previousStart_ = kNotOnePiece;
  const char* failure_ = nullptr;
  int definedEnd_;  // entries from here on have PrefixOf and SuffixOf 0
  // The value the caller filled the pixels with (read before any is placed).
  const std::uint8_t fill_;

  TableEntry Table[kTableSize];
  // The string lengths again, in bytes, for the regular road's first test:
  // 1 to 16 when a 16-byte copy from Source does, else kSlowString (0 for the
  // clear and end codes).
  std::uint8_t ShortLength[kTableSize];
  std::uint8_t SuffixOf[kTableSize];                      // low bytes: only they reach the pixels
  std::uint8_t RootBytes[kTableSize / 2 + kRootPadding];  // the codes below the clear code
  std::uint8_t PixelStack[kStackSize];                    // the general road's string, back to front
};

}  // namespace gif::lzw
