// A document as text: every field the file holds, one line per item, so
// that two documents compare with one string comparison and a failing test
// shows where they part.
#pragma once

#include <string>

#include "gif/model/gif_image.h"

namespace conformance {

// The header (screen, packed byte, background, aspect, global table), then
// per frame its descriptor, own table, transparency, pixels (as a hash) and
// each extension with all of its fields.
std::string DescribeDocument(const gif::TGIFImage& image);

}  // namespace conformance
