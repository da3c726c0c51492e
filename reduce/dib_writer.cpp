// The DIB writer: header, colour table, pixel memory and the hand-over of the
// finished picture to the target bitmap.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_messages.h"
#include "gif/model/stream_helpers.h"
#include "platform/exceptions.h"
#include "platform/global_memory.h"
#include "platform/little_endian.h"
#include "platform/scope_guard.h"
#include "platform/stream.h"
#include "reduce/dib.h"

namespace gif {

namespace {

using platform::Put16;
using platform::Put32;

constexpr std::int32_t kFileHeaderBytes = 14;
constexpr std::int32_t kInfoHeaderBytes = 40;
constexpr std::int32_t kTableEntries = 256;

std::int32_t BitsOf(platform::TPixelFormat format) { return format == platform::pf8bit ? 8 : 24; }

[[noreturn]] void RaiseNoPixelMemory() {
  platform::RaiseAt<platform::EOutOfMemory>(__builtin_return_address(0),
                                            messages::kDIBAllocationFailed);
}

}  // namespace

TDIBWriter::TDIBWriter(platform::TBitmap& bitmap, platform::TPixelFormat format,
                       std::int32_t width, std::int32_t height, platform::HPALETTE palette)
    : TDIB(bitmap, format), sourcePalette_(palette), pixelHeight_(height), pixelWidth_(width) {
  if (format != platform::pf8bit && format != platform::pf24bit)
    RaiseGifError(messages::kUnsupportedPixelFormat);
  // A negative width has no meaning for a row; a negative height would be a
  // top-down picture.
  if (width <= 0 || height == 0) RaiseGifError(messages::kInvalidDimensions);
}

TDIBWriter::~TDIBWriter() noexcept(false) {
  const platform::ScopeExit release([this] { ReleaseBlocks(); });
  if (std::uncaught_exceptions() == 0) {
    HandOver();
    return;
  }
  // Destroyed while another error is passing: a second error cannot replace
  // it, so a failed hand-over is dropped and the first error goes on.
  try {
    HandOver();
  } catch (...) {
  }
}

void TDIBWriter::EnsureBlocks() {
  if (pixelBlock_ == nullptr) AllocateBlocks();
}

std::uint8_t* TDIBWriter::RowAddress(std::int32_t row) {
  EnsureBlocks();
  if (pixelBlock_ == nullptr) RaiseGifError(messages::kImageHasNoDIB);
  if (row < 0 || row >= pixelHeight_) platform::RaiseScanLineError();
  platform::GdiFlush();
  const std::int32_t physicalRow = pixelHeight_ > 0 ? pixelHeight_ - 1 - row : row;
  return pixelBlock_ + static_cast<std::ptrdiff_t>(physicalRow) * stride_;
}

void TDIBWriter::AllocateBlocks() {
  ReleaseBlocks();
  const platform::ScopeFail undo([this] { ReleaseBlocks(); });
  headerBytes_ = AccessFormat() == platform::pf8bit
                     ? kInfoHeaderBytes + 4 * kTableEntries
                     : kInfoHeaderBytes;
  headerBlock_ = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(headerBytes_)));
  if (headerBlock_ == nullptr) platform::RaiseOutOfMemory();
  FillHeader();
  AllocatePixels();
}

void TDIBWriter::FillHeader() {
  std::uint8_t* h = headerBlock_;
  std::memset(h, 0, kInfoHeaderBytes);
  Put32(h + 0, kInfoHeaderBytes);
  Put32(h + 4, static_cast<std::uint32_t>(pixelWidth_));
  Put32(h + 8, static_cast<std::uint32_t>(pixelHeight_));
  Put16(h + 12, 1);
  Put16(h + 14, static_cast<std::uint32_t>(BitsOf(AccessFormat())));
  // Compression (BI_RGB), image size and resolution stay 0.
  if (AccessFormat() != platform::pf8bit) return;
  const std::int32_t important = FillColorTable(h + kInfoHeaderBytes);
  Put32(h + 32, kTableEntries);
  Put32(h + 36, static_cast<std::uint32_t>(important));
}

// The palette's first entries (up to 256) as quads, the other slots zero;
// answers how many came from the palette.
std::int32_t TDIBWriter::FillColorTable(std::uint8_t* table) {
  std::int32_t n = 0;
  if (sourcePalette_ != 0) {
    std::uint16_t count = 0;
    if (platform::GetObject(sourcePalette_, sizeof count, &count) != 0 && count != 0) {
      n = std::min<std::int32_t>(count, kTableEntries);
      platform::PALETTEENTRY entries[kTableEntries];
      platform::GetPaletteEntries(sourcePalette_, 0, static_cast<std::uint32_t>(n), entries);
      std::memcpy(table, entries, 4 * static_cast<std::size_t>(n));
      EntriesToQuads(table, n);
    }
  }
  std::memset(table + 4 * n, 0, 4 * static_cast<std::size_t>(kTableEntries - n));
  return n;
}

// A picture whose pixel memory would not fit the 32-bit sizes of a BMP image
// is reported as memory not available, like a refused allocation.
void TDIBWriter::AllocatePixels() {
  const std::int32_t bits = BitsOf(AccessFormat());
  const std::int64_t limit = std::numeric_limits<std::int32_t>::max() - kFileHeaderBytes -
                             static_cast<std::int64_t>(headerBytes_);
  if (static_cast<std::int64_t>(pixelWidth_) * bits > limit) RaiseNoPixelMemory();
  stride_ = AlignedRowBytes(pixelWidth_, bits, 32);
  const std::int64_t rows = pixelHeight_ < 0 ? -static_cast<std::int64_t>(pixelHeight_)
                                             : pixelHeight_;
  const std::int64_t bytes = static_cast<std::int64_t>(stride_) * rows;
  if (bytes > limit) RaiseNoPixelMemory();
  pixelBytes_ = static_cast<std::int32_t>(bytes);
  const platform::HGLOBAL block =
      platform::GlobalAlloc(platform::GMEM_MOVEABLE, static_cast<std::size_t>(pixelBytes_));
  if (block == 0) RaiseNoPixelMemory();
  pixelBlock_ = static_cast<std::uint8_t*>(platform::GlobalLock(block));
  // The caller writes every pixel; only the padding at the row ends is set
  // here, so that the picture handed over has no undefined bytes.
  const std::int32_t used = pixelWidth_ * (bits / 8);
  if (used == stride_) return;
  for (std::int64_t y = 0; y < rows; ++y)
    std::memset(pixelBlock_ + y * stride_ + used, 0, static_cast<std::size_t>(stride_ - used));
}

void TDIBWriter::ReleaseBlocks() {
  std::free(headerBlock_);
  headerBlock_ = nullptr;
  if (pixelBlock_ != nullptr) {
    const platform::HGLOBAL block = platform::GlobalHandle(pixelBlock_);
    platform::GlobalUnlock(block);
    platform::GlobalFree(block);
    pixelBlock_ = nullptr;
  }
}

void TDIBWriter::HandOver() {
  if (pixelBlock_ == nullptr) return;
  const std::int64_t size =
      static_cast<std::int64_t>(kFileHeaderBytes) + headerBytes_ + pixelBytes_;
  platform::TMemoryStream stream;
  stream.SetSize(size);
  std::uint8_t fileHeader[kFileHeaderBytes] = {'B', 'M'};
  Put32(fileHeader + 2, static_cast<std::uint32_t>(size));
  Put32(fileHeader + 10, static_cast<std::uint32_t>(kFileHeaderBytes + headerBytes_));
  stream.WriteBuffer(fileHeader, kFileHeaderBytes);
  stream.WriteBuffer(headerBlock_, headerBytes_);
  stream.WriteBuffer(pixelBlock_, pixelBytes_);
  stream.SetPosition(0);
  Target().LoadFromStream(stream);
}

}  // namespace gif
