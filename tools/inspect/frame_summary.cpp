/*
 * Builds one FrameSummary per frame of a loaded GIF image and formats it as tab-separated text.
 * SummariesOf walks the frame list in order and calls SummaryOf for each frame, which reads
 * placement, local table size, graphic control fields and a hash of the pixel buffer. TsvHeader
 * and TsvLine write the columns in the same order.
 */
#include "tools/inspect/frame_summary.h"

#include <cstdio>

namespace inspect {

std::uint64_t Fnv1a64(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string HexDigits(std::uint64_t value) {
  char text[17];
  // Seventeen bytes hold the sixteen digits plus the terminating NUL; the zero padding keeps every
  // hash the same width, so 0x1f prints as 000000000000001f.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

FrameSummary SummaryOf(const gif::TGIFSubImage& frame, int index) {
  FrameSummary row;
  row.frame = index;
  row.image = !frame.IsEmpty();
  row.left = frame.ImageLeft();
  row.top = frame.ImageTop();
  row.width = frame.ImageWidth();
  row.height = frame.ImageHeight();
  row.interlace = frame.IsInterlaced();
  row.lctSize = frame.LocalColors().EntryCount();
  // Without a control extension, disposal and delay stay 0 and transparent stays -1.
  if (const gif::TGIFGraphicControlExtension* control = frame.ControlExtension()) {
    row.disposal = control->DisposalMethod();
    row.delay = control->DelayTime();
    row.transparent = control->TransparentColorFlag() ? control->TransparentColorIndex() : -1;
  }
  row.fnv1a64 = row.image ? HexDigits(Fnv1a64(frame.Pixels(), frame.PixelBufferSize())) : "-";
  return row;
}

std::vector<FrameSummary> SummariesOf(const gif::TGIFImage& image) {
  std::vector<FrameSummary> rows;
  for (int i = 0; i < image.Frames().ItemCount(); ++i)
    rows.push_back(SummaryOf(*image.Frames().FrameAt(i), i));
  return rows;
}

std::string TsvHeader() {
  return "frame\timage\tleft\ttop\twidth\theight\tinterlace\tlct_size\tdisposal\tdelay\t"
         "transparent\tfnv1a64";
}

std::string TsvLine(const FrameSummary& row) {
  std::string line;
  // The bools become 0 or 1, and every number is followed by a tab, so the hash closes the row as
  // the twelfth column with no trailing tab.
  for (int value : {row.frame, int{row.image}, row.left, row.top, row.width, row.height,
                    int{row.interlace}, row.lctSize, row.disposal, row.delay, row.transparent})
    line += std::to_string(value) + '\t';
  return line + row.fnv1a64;
}

}  // namespace inspect
