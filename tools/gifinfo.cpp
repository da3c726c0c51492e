// gifinfo [--tsv] FILE
//
// Describes a GIF file as the reader loads it. Without an option: the
// header (version, logical screen, background index, aspect byte, global
// table) and every frame with its placement, interlacing, own table and
// extensions. With --tsv: a header line naming the columns, then one
// tab-separated row per frame (see tools/inspect/frame_summary.h).
//
// Each warning of the load goes to standard error as "warning: <message>".
// An error still shows what was read before it, then ends with
// "error: <message>" on standard error and exit code 1.
#include <cstdio>
#include <exception>
#include <string>

#include "gif/model/extensions.h"
#include "gif/model/gif_header.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "tools/inspect/frame_summary.h"

namespace {

// The version written after the signature, which may stand 4 bytes into the
// file (the reader skips that many when the signature is not at the start).
std::string VersionText(platform::TMemoryStream& file) {
  const std::uint8_t* bytes = file.Memory();
  for (std::int64_t at : {0, 4}) {
    if (file.Size() < at + 6) break;
    const char* text = reinterpret_cast<const char*>(bytes + at);
    if (gif::StartsWithGIF(text)) return std::string(text + 3, 3);
  }
  return "?";
}

// Text from the file, with quotes around it and anything unprintable escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out + "\"";
}

const char* DisposalName(int method) {
  static const char* const kNames[] = {"unspecified", "keep", "restore background",
                                       "restore previous"};
  return method < 4 ? kNames[method] : "reserved";
}

void PrintHeader(const gif::TGIFImage& image, const std::string& version) {
  const gif::TGIFHeader& header = image.ScreenHeader();
  std::printf("GIF%s\n", version.c_str());
  std::printf("logical screen: %d x %d\n", header.LogicalWidth(), header.LogicalHeight());
  std::printf("background index: %d\n", header.BackgroundIndex());
  std::printf("aspect byte: %d\n", header.PixelAspect());
  const int global = header.GlobalColors().EntryCount();
  if (global > 0)
    std::printf("global colour table: %d entries\n", global);
  else
    std::printf("global colour table: none\n");
  std::printf("frames: %d\n", image.Frames().ItemCount());
}

void PrintGraphicControl(const gif::TGIFGraphicControlExtension& control) {
  std::printf("  graphic control: disposal %d (%s), delay %d/100 s, ", control.DisposalMethod(),
              DisposalName(control.DisposalMethod()), control.DelayTime());
  if (control.TransparentColorFlag())
    std::printf("transparent index %d", control.TransparentColorIndex());
  else
    std::printf("no transparency");
  std::printf(", user input %s\n", control.UserInputFlag() ? "yes" : "no");
}

void PrintLines(const char* indent, const platform::TStringList& lines) {
  for (const std::string& line : lines) std::printf("%s%s\n", indent, Quoted(line).c_str());
}

void PrintPlainText(const gif::TGIFTextExtension& text) {
  const gif::TPlainTextRecord& r = text.Record();
  std::printf(
      "  plain text: grid %d x %d at (%d, %d), cells %d x %d, foreground %d, background %d, "
      "%d line(s)\n",
      r.TextGridWidth, r.TextGridHeight, r.TextGridLeft, r.TextGridTop, r.CharacterCellWidth,
      r.CharacterCellHeight, r.TextForegroundColorIndex, r.TextBackgroundColorIndex,
      text.TextLines().Count());
  PrintLines("    ", text.TextLines());
}

void PrintApplication(const gif::TGIFApplicationExtension& application) {
  const auto& id = application.IdentifierBlock();
  const std::string identifier(id.begin(), id.begin() + 8);
  const std::string code(id.begin() + 8, id.end());
  std::printf("  application %s, authentication %s", Quoted(identifier).c_str(),
              Quoted(code).c_str());
  if (const auto* loop = dynamic_cast<const gif::TGIFAppExtNSLoop*>(&application)) {
    std::printf(": loop count %d%s", loop->LoopCount, loop->LoopCount == 0 ? " (for ever)" : "");
    if (loop->BufferBytes != 0) std::printf(", buffer %u bytes", loop->BufferBytes);
  } else if (const auto* raw = dynamic_cast<const gif::TGIFUnknownAppExtension*>(&application)) {
    std::size_t bytes = 0;
    for (const auto& block : raw->DataBlocks()) bytes += block->BlockLength();
    std::printf(": %zu data sub-block(s), %zu bytes", raw->DataBlocks().size(), bytes);
  }
  std::printf("\n");
}

void PrintExtension(const gif::TGIFExtension& extension) {
  if (const auto* control = dynamic_cast<const gif::TGIFGraphicControlExtension*>(&extension)) {
    PrintGraphicControl(*control);
  } else if (const auto* text = dynamic_cast<const gif::TGIFTextExtension*>(&extension)) {
    PrintPlainText(*text);
  } else if (const auto* comment = dynamic_cast<const gif::TGIFCommentExtension*>(&extension)) {
    std::printf("  comment: %d line(s)\n", comment->CommentLines().Count());
    PrintLines("    ", comment->CommentLines());
  } else if (const auto* app = dynamic_cast<const gif::TGIFApplicationExtension*>(&extension)) {
    PrintApplication(*app);
  } else {
    std::printf("  extension 0x%02X\n", extension.BlockLabel());
  }
}

void PrintFrame(const gif::TGIFSubImage& frame, int index) {
  if (frame.IsEmpty()) {
    std::printf("frame %d: extensions only\n", index);
  } else {
    std::printf("frame %d: %d x %d at (%d, %d), %s, ", index, frame.ImageWidth(),
                frame.ImageHeight(), frame.ImageLeft(), frame.ImageTop(),
                frame.IsInterlaced() ? "interlaced" : "not interlaced");
    const int local = frame.LocalColors().EntryCount();
    if (local > 0)
      std::printf("local colour table: %d entries\n", local);
    else
      std::printf("no local colour table\n");
  }
  for (int i = 0; i < frame.ExtensionBlocks().ItemCount(); ++i)
    PrintExtension(*frame.ExtensionBlocks().ExtensionAt(i));
}

void PrintDocument(const gif::TGIFImage& image, const std::string& version) {
  PrintHeader(image, version);
  for (int i = 0; i < image.Frames().ItemCount(); ++i) PrintFrame(*image.Frames().FrameAt(i), i);
}

void PrintRows(const gif::TGIFImage& image) {
  std::printf("%s\n", inspect::TsvHeader().c_str());
  for (const inspect::FrameSummary& row : inspect::SummariesOf(image))
    std::printf("%s\n", inspect::TsvLine(row).c_str());
}

int Fail(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "error: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool tsv = argc == 3 && std::string(argv[1]) == "--tsv";
  if (argc != 2 + (tsv ? 1 : 0)) {
    std::fprintf(stderr, "usage: gifinfo [--tsv] FILE\n");
    return 2;
  }
  platform::TMemoryStream file;
  gif::TGIFImage image;
  image.OnItemWarning = [](platform::TObject*, std::uint8_t, const std::string& message) {
    std::fprintf(stderr, "warning: %s\n", message.c_str());
  };
  std::string error;
  bool loaded = false;
  try {
    file.LoadFromFile(argv[argc - 1]);
    loaded = true;
    image.LoadFromStream(file);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // What was read before an error is shown too: the frames before a damaged
  // one stay in the document.
  if (loaded) {
    if (tsv)
      PrintRows(image);
    else
      PrintDocument(image, VersionText(file));
  }
  return error.empty() ? 0 : Fail(error);
}
