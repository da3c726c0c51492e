// The corpus of GIF files from elsewhere (tests/corpus/) and giflib's
// reference decoding of each, as REFERENCE.tsv and MANIFEST.tsv give them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace conformance {

struct ReferenceFrame {
  int frame = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlace = false;
  int lctSize = 0;
  int gcb = 0;  // graphic control extensions before the frame
  int disposal = 0;
  int delay = 0;
  int transparent = -1;
  std::string pixels;  // "complete", "partial" or "none"
  std::int64_t decoded = 0;
  std::string fnv1a64;  // lower case; "-" when no pixel was written
};

struct ReferenceFile {
  std::string file;
  std::string category;
  std::string result;  // "ok", "error" or "openerror"
  std::string errorName;
  int screenWidth = 0;
  int screenHeight = 0;
  int gctSize = 0;
  int backgroundIndex = 0;
  std::vector<ReferenceFrame> frames;  // empty when giflib reported none
};

// Test output names the file only.
void PrintTo(const ReferenceFile& file, std::ostream* out);

// Every corpus file in the manifest's order.
const std::vector<ReferenceFile>& CorpusFiles();
const ReferenceFile& CorpusFile(const std::string& name);
std::string CorpusPath(const std::string& name);
std::vector<std::uint8_t> CorpusBytes(const std::string& name);

// The name as a test name: letters and digits kept, anything else "_".
std::string TestNameOf(const std::string& file);

}  // namespace conformance
