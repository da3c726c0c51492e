/*
 * Shared test helpers. They provide a self-removing temporary folder and paths from the GIFGRAB_*
 * macros, which must be defined when this file is compiled. They also read the test display name
 * from the environment, run shell commands, read and write whole files, and generate damaged byte
 * copies for robustness tests.
 */
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
  // mkdtemp fills in the XXXXXX in place and creates the folder. Failure throws, so every TempDir
  // has a folder.
  char pattern[] = "/tmp/gifgrab-test-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps remove_all from throwing inside a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string SourceDir() { return GIFGRAB_SOURCE_DIR; }

std::string ToolsDir() { return GIFGRAB_TOOLS_DIR; }

std::string CaptureProgram() { return GIFGRAB_CAPTURE_PROGRAM; }

std::string TestDisplay(int screen) {
  const char* display = std::getenv("GIFGRAB_TEST_DISPLAY");
  if (display == nullptr || *display == '\0') return {};
  // The screen number is appended to the value, so ":99" and 1 give ":99.1". An unset or empty
  // variable gives "" so tests can skip.
  return std::string(display) + "." + std::to_string(screen);
}

int RunCommand(const std::string& command) {
  // system returns -1 when no shell could start, and a command killed by a signal fails WIFEXITED;
  // both give -1. A missing program gives the shell's own status.
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  ::pclose(pipe);
  // The command's exit status is dropped, and a failed popen gives "".
  return output;
}

std::string ImageMagick() { return "/usr/bin/convert"; }

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A missing file leaves the stream failed, which gives an empty vector.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string Identifier(std::string text) {
  // The unsigned char cast keeps isalnum defined for bytes above 0x7F; for example, "a-b c"
  // becomes "a_b_c".
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

void ForEachDamagedCopy(const std::vector<std::uint8_t>& bytes,
                        const std::function<void(const std::vector<std::uint8_t>&)>& visit) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    for (std::uint8_t delta : {0x01, 0x80, 0xFF}) {
      std::vector<std::uint8_t> changed = bytes;
      // Addition wraps modulo 256, so 0xFF subtracts one and 0x80 flips the top bit.
      changed[i] = static_cast<std::uint8_t>(changed[i] + delta);
      visit(changed);
    }
  // A vector of size bytes is visited 4 × size times: three changed copies per byte, then the
  // prefixes of 0 to size - 1 bytes. Empty input visits nothing.
  for (std::size_t n = 0; n < bytes.size(); ++n)
    visit(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
}

}  // namespace testing_support
