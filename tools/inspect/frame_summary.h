// One line of facts per frame of a loaded document: placement, local table,
// graphic control fields and a hash of the pixels. The inspector prints them
// as tab-separated rows; the tests compare them with other decoders' rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"

namespace inspect {

// The 64-bit FNV-1a hash (offset basis 0xcbf29ce484222325, prime
// 0x100000001b3) of the bytes.
std::uint64_t Fnv1a64(const std::uint8_t* bytes, std::size_t count);
// 16 lower-case hexadecimal digits.
std::string HexDigits(std::uint64_t value);

struct FrameSummary {
  int frame = 0;        // index in the document's frame list
  bool image = false;   // the frame has an image block (it has pixels)
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlace = false;
  int lctSize = 0;      // entries of the frame's own table; 0 without one
  int disposal = 0;     // of the ControlExtension; 0 without one
  int delay = 0;        // hundredths of a second; 0 without one
  int transparent = -1; // the transparent index; -1 without one or with the flag clear
  std::string fnv1a64;  // hash of the pixels, one byte each, rows from the top; "-" without
};

FrameSummary SummaryOf(const gif::TGIFSubImage& frame, int index);
std::vector<FrameSummary> SummariesOf(const gif::TGIFImage& image);

// The header line naming the columns, and one row, both without line feed.
std::string TsvHeader();
std::string TsvLine(const FrameSummary& row);

}  // namespace inspect
