/*
 * Turns a document into text so that two documents compare with one string comparison.
 * DescribeDocument writes a screen line, then FrameText writes one line per frame followed by one
 * indented line per extension. Colour tables and pixel buffers appear as FNV-1a 64 hashes in hex,
 * which keeps the text short. Extension records are written byte by byte in decimal, so any field
 * that differs shows up.
 */
#include "conformance/document_text.h"

#include <sstream>

#include "gif/model/extensions.h"
#include "gif/model/sub_image.h"
#include "tools/inspect/frame_summary.h"

namespace conformance {

namespace {

std::string TableText(const gif::TGIFColorMap& map) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(map.Entries());
  // Each entry counts 3 bytes, so a 4-entry table hashes 12 bytes.
  const std::size_t size = static_cast<std::size_t>(map.EntryCount()) * 3;
  return std::to_string(map.EntryCount()) + " entries" + (map.Sorted() ? " sorted" : "") + " " +
         (size > 0 ? inspect::HexDigits(inspect::Fnv1a64(bytes, size)) : "-");
}

std::string LinesText(const platform::TStringList& lines) {
  std::string text;
  // Brackets keep empty lines and trailing spaces visible: the lines "a" and "" give " [a] []".
  for (const std::string& line : lines) text += " [" + line + "]";
  return text;
}

std::string BytesText(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::string text;
  // The bytes {7, 255} give " 7 255".
  for (std::size_t i = 0; i < size; ++i) text += " " + std::to_string(bytes[i]);
  return text;
}

std::string ExtensionText(const gif::TGIFExtension& extension) {
  std::ostringstream out;
  if (const auto* control = dynamic_cast<const gif::TGIFGraphicControlExtension*>(&extension)) {
    out << "graphic control" << BytesText(&control->Record(), sizeof control->Record());
  } else if (const auto* text = dynamic_cast<const gif::TGIFTextExtension*>(&extension)) {
    out << "plain text" << BytesText(&text->Record(), sizeof text->Record())
        << LinesText(text->TextLines());
  } else if (const auto* comment = dynamic_cast<const gif::TGIFCommentExtension*>(&extension)) {
    out << "comment" << LinesText(comment->CommentLines());
  } else if (const auto* app = dynamic_cast<const gif::TGIFApplicationExtension*>(&extension)) {
    // The identifier block is printed as its 11 bytes: the 8-byte application identifier and the
    // 3-byte authentication code.
    out << "application" << BytesText(app->IdentifierBlock().data(), 11);
    if (const auto* loop = dynamic_cast<const gif::TGIFAppExtNSLoop*>(app)) {
      out << " loop " << loop->LoopCount << " buffer " << loop->BufferBytes;
    } else if (const auto* raw = dynamic_cast<const gif::TGIFUnknownAppExtension*>(app)) {
      // Each data sub-block starts with "|", so the block boundaries take part in the comparison:
      // blocks of 4 and 1 bytes read differently from one block of 5.
      for (const auto& block : raw->DataBlocks())
        out << " |" << BytesText(block->DataBytes(), block->BlockLength());
    }
  } else {
    // An extension of none of the four kinds is described by its label alone; int{} prints the
    // label as a number, not as a character.
    out << "extension " << int{extension.BlockLabel()};
  }
  return out.str();
}

std::string FrameText(const gif::TGIFSubImage& frame) {
  std::ostringstream out;
  const gif::TImageDescriptor& d = frame.Descriptor();
  out << "frame " << d.ImageLeft << "," << d.ImageTop << " " << d.ImageWidth << "x"
      << d.ImageHeight << " flags " << int{d.DescriptorFlags} << " table "
      << TableText(frame.LocalColors()) << (frame.IsTransparent() ? " transparent" : "")
      << " pixels "
      << (frame.IsEmpty() ? "-" : inspect::HexDigits(inspect::Fnv1a64(frame.Pixels(),
                                                                     frame.PixelBufferSize())))
      << "\n";
  // Extensions are listed in the order the frame holds them, so a reordering counts as a
  // difference.
  for (int i = 0; i < frame.ExtensionBlocks().ItemCount(); ++i)
    out << "  " << ExtensionText(*frame.ExtensionBlocks().ExtensionAt(i)) << "\n";
  return out.str();
}

}  // namespace

std::string DescribeDocument(const gif::TGIFImage& image) {
  std::ostringstream out;
  const gif::TGIFHeader& header = image.ScreenHeader();
  out << "screen " << header.LogicalWidth() << "x" << header.LogicalHeight() << " packed "
      << int{header.PackedFlags()} << " background " << int{header.BackgroundIndex()}
      << " aspect " << int{header.PixelAspect()} << " global "
      << TableText(header.GlobalColors()) << "\n";
  for (int i = 0; i < image.Frames().ItemCount(); ++i) out << FrameText(*image.Frames().FrameAt(i));
  return out.str();
}

}  // namespace conformance
