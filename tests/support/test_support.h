// Shared helpers of the test programs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under /tmp, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The repository's top folder and the folder of the built tools.
std::string SourceDir();
std::string ToolsDir();
// The capture command.
std::string CaptureProgram();

// The private test display's screen: 0 is true colour (1920×1080×24),
// 1 a palette display (8 bits). Empty when the tests run without one.
std::string TestDisplay(int screen);

// Runs a shell command; answers its exit status (-1 when it did not exit).
int RunCommand(const std::string& command);
// Runs a shell command and answers what it wrote on standard output.
std::string CommandOutput(const std::string& command);

// ImageMagick's convert program (not any wrapper that stands in for it).
std::string ImageMagick();

// The text with every character other than a letter or a digit made '_'
// (a test name, a file name).
std::string Identifier(std::string text);

// Hands visit every damaged copy of the bytes: each byte changed in turn by
// 0x01, 0x80 and 0xFF, then every shortened copy (0 to size - 1 bytes).
void ForEachDamagedCopy(const std::vector<std::uint8_t>& bytes,
                        const std::function<void(const std::vector<std::uint8_t>&)>& visit);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace testing_support
