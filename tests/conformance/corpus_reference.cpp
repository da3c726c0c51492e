/*
 * Reads the corpus tables and serves them to the tests. ReadTable turns each tab-separated file
 * into rows keyed by column name. LoadCorpus joins MANIFEST.tsv (each file's category, and the
 * order of files) with REFERENCE.tsv (one row per frame, or a single frameless row). CorpusFiles
 * keeps the joined result in a function-local static, so the tables are read once. CorpusFile,
 * CorpusPath and CorpusBytes find a file by name or reach its bytes under tests/corpus.
 */
#include "conformance/corpus_reference.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "support/test_support.h"

namespace conformance {

namespace {

std::string CorpusDir() { return testing_support::SourceDir() + "/tests/corpus"; }

// The rows of a tab-separated file, each as its column name -> value.
std::vector<std::map<std::string, std::string>> ReadTable(const std::string& path) {
  std::ifstream in(path);
  // A missing or unreadable table stops the load with an exception instead of giving an empty
  // corpus.
  if (!in) throw std::runtime_error("cannot read " + path);
  auto split = [](const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream cellsOf(line);
    // A trailing tab adds no empty last cell: "a\tb\t" splits into 2 cells, while "a\t\tb" splits
    // into 3 with an empty middle.
    for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
    return cells;
  };
  std::string line;
  // The first line is the header that names the columns; an empty file gives no names and no rows.
  std::getline(in, line);
  const std::vector<std::string> names = split(line);
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> cells = split(line);
    // Every row must have exactly as many cells as the header, so a short or long row is rejected
    // rather than padded.
    if (cells.size() != names.size()) throw std::runtime_error("bad row in " + path + ": " + line);
    std::map<std::string, std::string>& row = rows.emplace_back();
    for (std::size_t i = 0; i < names.size(); ++i) row[names[i]] = cells[i];
  }
  return rows;
}

// A number of the table; "-" (no value) reads as -1.
int Number(const std::string& cell) { return cell == "-" ? -1 : std::stoi(cell); }

ReferenceFrame FrameOf(std::map<std::string, std::string>& row) {
  // row.at throws when a column is missing, and std::stoi throws on a cell that is neither "-" nor
  // a number.
  auto number = [&row](const char* column) { return Number(row.at(column)); };
  ReferenceFrame frame;
  frame.frame = number("frame");
  frame.left = number("left");
  frame.top = number("top");
  frame.width = number("width");
  frame.height = number("height");
  frame.interlace = number("interlace") != 0;
  frame.lctSize = number("lct_size");
  frame.gcb = number("gcb");
  frame.disposal = number("disposal");
  frame.delay = number("delay");
  frame.transparent = number("transparent");
  frame.pixels = row.at("pixels");
  // Unlike the other numbers, decoded goes through std::stoll with no "-" case, so this column
  // must always hold a number.
  frame.decoded = std::stoll(row.at("decoded"));
  frame.fnv1a64 = row.at("fnv1a64");
  // The hash is stored in lower case whatever case the table writes it in.
  std::transform(frame.fnv1a64.begin(), frame.fnv1a64.end(), frame.fnv1a64.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return frame;
}

std::vector<ReferenceFile> LoadCorpus() {
  std::map<std::string, std::string> categories;
  // order keeps the manifest's sequence, since the map would hand files back sorted by name.
  std::vector<std::string> order;
  for (auto& row : ReadTable(CorpusDir() + "/MANIFEST.tsv")) {
    categories[row.at("file")] = row.at("category");
    order.push_back(row.at("file"));
  }
  std::map<std::string, ReferenceFile> files;
  for (auto& row : ReadTable(CorpusDir() + "/REFERENCE.tsv")) {
    // operator[] creates the entry on a file's first row and reuses it for its later rows, so
    // frames accumulate while the header fields are rewritten from each row.
    ReferenceFile& file = files[row.at("file")];
    file.file = row.at("file");
    // at throws when REFERENCE.tsv names a file the manifest lacks.
    file.category = categories.at(file.file);
    file.result = row.at("result");
    file.errorName = row.at("error_name");
    file.screenWidth = Number(row.at("screen_w"));
    file.screenHeight = Number(row.at("screen_h"));
    file.gctSize = Number(row.at("gct_size"));
    file.backgroundIndex = Number(row.at("bg_index"));
    // A row whose frame is "-1" carries only the file's header fields and adds no frame.
    if (row.at("frame") != "-1") file.frames.push_back(FrameOf(row));
  }
  std::vector<ReferenceFile> corpus;
  // at throws when a manifest file has no reference row.
  for (const std::string& name : order) corpus.push_back(files.at(name));
  return corpus;
}

}  // namespace

// gtest prints parameter values through this overload, so a failing test names only the file
// instead of dumping every field.
void PrintTo(const ReferenceFile& file, std::ostream* out) { *out << file.file; }

const std::vector<ReferenceFile>& CorpusFiles() {
  // If LoadCorpus throws, the static stays uninitialised and the next call tries again.
  static const std::vector<ReferenceFile> corpus = LoadCorpus();
  return corpus;
}

const ReferenceFile& CorpusFile(const std::string& name) {
  // This is a linear search in manifest order; the first file with that name wins.
  for (const ReferenceFile& file : CorpusFiles())
    if (file.file == name) return file;
  throw std::runtime_error("not in the corpus: " + name);
}

std::string CorpusPath(const std::string& name) { return CorpusDir() + "/" + name; }

std::vector<std::uint8_t> CorpusBytes(const std::string& name) {
  return testing_support::ReadFileBytes(CorpusPath(name));
}

std::string TestNameOf(const std::string& file) {
  // Everything from the last ".gif" onwards is cut, so "pygif__nul-comment.gif" becomes
  // "pygif__nul-comment" before Identifier; a name without ".gif" is passed whole, because rfind
  // gives npos.
  return testing_support::Identifier(file.substr(0, file.rfind(".gif")));
}

}  // namespace conformance
