// The byte layout of a GIF file: block bytes, labels, and the fixed-size
// records that are written and read as they stand (little-endian).
#pragma once

#include <bit>
#include <cstdint>

namespace gif {

static_assert(std::endian::native == std::endian::little,
              "the GIF records are laid out for a little-endian machine");

// The file format version an item needs.
enum FormatVersion : std::uint8_t { VersionUnknown = 0, Version87a = 1, Version89a = 2 };

// The version texts written after "GIF", indexed by FormatVersion.
inline constexpr char kVersionTexts[3][4] = {"???", "87a", "89a"};
inline constexpr char kSignature[] = "GIF";

// Bytes that start the blocks.
inline constexpr std::uint8_t kExtensionIntroducer = 0x21;
inline constexpr std::uint8_t kImageSeparator = 0x2C;
inline constexpr std::uint8_t kTrailer = 0x3B;
inline constexpr std::uint8_t kBlockTerminator = 0x00;

// Extension labels.
inline constexpr std::uint8_t kPlainTextLabel = 0x01;
inline constexpr std::uint8_t kGraphicControlLabel = 0xF9;
inline constexpr std::uint8_t kCommentLabel = 0xFE;
inline constexpr std::uint8_t kApplicationLabel = 0xFF;

// Packed byte of the Logical Screen Descriptor.
inline constexpr std::uint8_t kGlobalTableFlag = 0x80;
inline constexpr std::uint8_t kColorResolutionMask = 0x70;
inline constexpr std::uint8_t kGlobalSortFlag = 0x08;
inline constexpr std::uint8_t kTableSizeMask = 0x07;

// Packed byte of the Image Descriptor.
inline constexpr std::uint8_t kLocalTableFlag = 0x80;
inline constexpr std::uint8_t kInterlaceFlag = 0x40;
inline constexpr std::uint8_t kLocalSortFlag = 0x20;
// The bits kept when a frame has no table of its own: interlace and reserved.
inline constexpr std::uint8_t kKeptWithoutTable = 0x58;

#pragma pack(push, 1)

// The Logical Screen Descriptor (7 bytes after the signature).
struct TLogicalScreenDescriptor {
  std::uint16_t LogicalWidth;
  std::uint16_t LogicalHeight;
  std::uint8_t PackedFlags;
  std::uint8_t BackgroundIndex;
  std::uint8_t PixelAspect;
};

// The Image Descriptor (10 bytes, separator included).
struct TImageDescriptor {
  std::uint8_t ImageSeparator;
  std::uint16_t ImageLeft;
  std::uint16_t ImageTop;
  std::uint16_t ImageWidth;
  std::uint16_t ImageHeight;
  std::uint8_t DescriptorFlags;
};

// The body of a Graphic Control Extension after introducer and label.
struct TGraphicControlRecord {
  std::uint8_t BlockSize;
  std::uint8_t ControlFlags;
  std::uint16_t DelayTime;
  std::uint8_t TransparentColorIndex;
  std::uint8_t BlockTerminator;
};

// The fixed part of a Plain Text Extension after introducer and label.
struct TPlainTextRecord {
  std::uint8_t BlockSize;
  std::uint16_t TextGridLeft;
  std::uint16_t TextGridTop;
  std::uint16_t TextGridWidth;
  std::uint16_t TextGridHeight;
  std::uint8_t CharacterCellWidth;
  std::uint8_t CharacterCellHeight;
  std::uint8_t TextForegroundColorIndex;
  std::uint8_t TextBackgroundColorIndex;
};

#pragma pack(pop)

static_assert(sizeof(TLogicalScreenDescriptor) == 7);
static_assert(sizeof(TImageDescriptor) == 10);
static_assert(sizeof(TGraphicControlRecord) == 6);
static_assert(sizeof(TPlainTextRecord) == 13);

}  // namespace gif
