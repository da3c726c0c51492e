// Raw row access to platform bitmaps. A TDIBReader forces a bitmap into a
// known pixel format and hands out its rows; a TDIBWriter builds an 8- or
// 24-bit device-independent bitmap in memory of its own, hands out its rows
// for the caller to fill, and on destruction loads the finished picture into
// its target bitmap. Row 0 is the top row in both.
#pragma once

#include <cstdint>

#include "platform/bitmap.h"
#include "platform/gdi.h"

namespace gif {

// The bitmap's current pixel format.
platform::TPixelFormat PixelFormatOf(const platform::TBitmap& bitmap);
// Sets the bitmap's pixel format; the picture is converted in place.
void ForcePixelFormat(platform::TBitmap& bitmap, platform::TPixelFormat format);

// Turns count 4-byte palette entries (red, green, blue, flags) into colour
// table quads (blue, green, red, 0) in place, from the last entry to the
// first.
void EntriesToQuads(void* table, std::int32_t count);

class TDIB {
 public:
  TDIB(platform::TBitmap& target, platform::TPixelFormat format)
      : target_(target), accessFormat_(format) {}
  // A writer's destruction hands its picture over, which may raise.
  virtual ~TDIB() noexcept(false) = default;
  TDIB(const TDIB&) = delete;
  TDIB& operator=(const TDIB&) = delete;

  // The first pixel of a row; row 0 is the top of the picture.
  virtual std::uint8_t* RowAddress(std::int32_t row) = 0;

  // The bitmap served; never owned.
  platform::TBitmap& Target() const { return target_; }
  platform::TPixelFormat AccessFormat() const { return accessFormat_; }

 private:
  platform::TBitmap& target_;
  platform::TPixelFormat accessFormat_;
};

// Rows of the bitmap's own memory, after converting it to the format. The
// conversion stays when the reader is gone.
class TDIBReader final : public TDIB {
 public:
  TDIBReader(platform::TBitmap& bitmap, platform::TPixelFormat format);

  // The bitmap's ScanLine; the bitmap checks the range.
  std::uint8_t* RowAddress(std::int32_t row) override;
};

// An 8-bit (with a 256-entry colour table) or 24-bit picture built in memory
// of its own. The first row request allocates the memory; the caller writes
// every pixel of every row. Destruction hands the picture to the target
// bitmap as a BMP image (only when rows were requested) and frees the
// memory.
class TDIBWriter final : public TDIB {
 public:
  // Format pf8bit or pf24bit ("Unsupported PixelFormat" otherwise, checked
  // first), width and height not 0 ("Invalid image dimensions"). For 8 bits
  // the palette's entries become the colour table; it may be 0 and is not
  // owned.
  TDIBWriter(platform::TBitmap& bitmap, platform::TPixelFormat format, std::int32_t width,
             std::int32_t height, platform::HPALETTE palette);
  // Hands the picture over, then frees the memory. An error of the target's
  // loading passes on, except while another error is already passing: that
  // one goes on and the loading error is dropped.
  ~TDIBWriter() noexcept(false) override;

  // Allocates on first use; a row outside 0..PixelHeight - 1 raises the
  // platform's scan-line error.
  std::uint8_t* RowAddress(std::int32_t row) override;

  // Fills HeaderBlock and allocates PixelBlock (freeing both first).
  void AllocateBlocks();
  void ReleaseBlocks();
  // Loads the picture into the target through a BMP memory stream; nothing
  // happens while no pixel memory exists.
  void HandOver();

  const std::uint8_t* HeaderBlock() const { return headerBlock_; }
  std::uint8_t* PixelBlock() const { return pixelBlock_; }
  std::int32_t HeaderBytes() const { return headerBytes_; }
  std::int32_t PixelBytes() const { return pixelBytes_; }
  platform::HPALETTE SourcePalette() const { return sourcePalette_; }
  std::int32_t PixelHeight() const { return pixelHeight_; }
  std::int32_t PixelWidth() const { return pixelWidth_; }

 private:
  void EnsureBlocks();
  void FillHeader();
  std::int32_t FillColorTable(std::uint8_t* table);
  void AllocatePixels();

  std::uint8_t* headerBlock_ = nullptr;
  std::uint8_t* pixelBlock_ = nullptr;
  std::int32_t headerBytes_ = 0;
  std::int32_t pixelBytes_ = 0;
  platform::HPALETTE sourcePalette_;
  std::int32_t pixelHeight_;
  std::int32_t pixelWidth_;
  std::int32_t stride_ = 0;  // bytes per row of PixelBlock
};

}  // namespace gif
