/*
 * Decodes GIF bytes with giflib as a second opinion for the tests. DGifOpen pulls bytes through
 * ReadFromMemory from a MemorySource cursor that lives on the caller's stack for the whole decode.
 * DGifSlurp then loads the whole file. The screen fields and each saved image are copied into
 * plain structs before the file is closed, so nothing giflib owns escapes.
 */
#include "support/giflib_oracle.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace testing_support {
namespace {

struct MemorySource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

// Copies at most what is left after position and returns the count actually copied. A negative
// count copies nothing, and at the end fewer bytes than asked come back.
int ReadFromMemory(GifFileType* file, GifByteType* buffer, int count) {
  auto* source = static_cast<MemorySource*>(file->UserData);
  const std::size_t n =
      std::min(static_cast<std::size_t>(std::max(count, 0)), source->size - source->position);
  std::memcpy(buffer, source->data + source->position, n);
  source->position += n;
  return static_cast<int>(n);
}

GiflibFrame FrameOf(const SavedImage& image) {
  const GifImageDesc& desc = image.ImageDesc;
  GiflibFrame frame;
  frame.left = desc.Left;
  frame.top = desc.Top;
  frame.width = desc.Width;
  frame.height = desc.Height;
  frame.interlaced = desc.Interlace;
  frame.localColorCount = desc.ColorMap != nullptr ? desc.ColorMap->ColorCount : 0;
  // DGifSlurp reads interlaced rows into their places.
  if (image.RasterBits != nullptr)
    frame.pixels.assign(image.RasterBits,
                        image.RasterBits + static_cast<std::size_t>(desc.Width) * desc.Height);
  return frame;
}

}  // namespace

GiflibDecoding DecodeWithGiflib(const std::uint8_t* data, std::size_t size) {
  GiflibDecoding result;
  MemorySource source{data, size, 0};
  int error = 0;
  GifFileType* file = DGifOpen(&source, ReadFromMemory, &error);
  if (file == nullptr) {
    // DGifOpen can fail without setting a code; D_GIF_ERR_OPEN_FAILED keeps error non-zero so
    // callers still see a failure.
    result.error = error != 0 ? error : D_GIF_ERR_OPEN_FAILED;
    return result;
  }
  // A zero Error after a failed slurp becomes -1, so error is non-zero whenever the slurp failed.
  if (DGifSlurp(file) != GIF_OK) result.error = file->Error != 0 ? file->Error : -1;
  result.screenWidth = file->SWidth;
  result.screenHeight = file->SHeight;
  result.globalColorCount = file->SColorMap != nullptr ? file->SColorMap->ColorCount : 0;
  // The screen fields above are filled even after a failure, but frames are copied only when error
  // stayed 0.
  if (result.error == 0)
    for (int i = 0; i < file->ImageCount; ++i) result.frames.push_back(FrameOf(file->SavedImages[i]));
  // Runs after a failed slurp too. Its code lands in the local error, which is not reported.
  DGifCloseFile(file, &error);
  return result;
}

GiflibDecoding DecodeWithGiflib(const std::vector<std::uint8_t>& bytes) {
  return DecodeWithGiflib(bytes.data(), bytes.size());
}

}  // namespace testing_support
