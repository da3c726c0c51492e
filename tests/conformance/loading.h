// Loading GIF bytes into a document the way a caller does, recording how
// the load ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gif/model/gif_image.h"

namespace conformance {

struct LoadOutcome {
  std::unique_ptr<gif::TGIFImage> image;
  bool failed = false;         // an exception left LoadFromStream
  bool platformFamily = true;  // ... and it was a platform::Exception
  std::string error;           // its class name and message
  bool positionRestored = true;  // after a failure, the stream stood where loading began
  std::vector<std::string> warnings;
};

// Loads the bytes from a memory stream whose position is not 0 (a few bytes
// come before them), so that "back where loading began" means something.
LoadOutcome LoadBytes(const std::vector<std::uint8_t>& bytes);

// Saves the document into bytes; an error leaves its text in error.
std::vector<std::uint8_t> SaveBytes(gif::TGIFImage& image, std::string& error);

// The pixels of a frame that giflib wrote before it stopped: the first
// decoded pixels in the order of the data (interlaced rows in their passes),
// hashed row by row from the top.
std::string HashOfFirstPixels(const std::uint8_t* pixels, int width, int height, bool interlaced,
                              std::int64_t decoded);

}  // namespace conformance
