// libFuzzer target: arbitrary bytes loaded into a TGIFImage from a
// TMemoryStream, saved, loaded and saved again (see load_save_load.h). A
// broken rule aborts, which the fuzzer reports as a crash.
#include <cstdio>
#include <cstdlib>

#include "fuzz/load_save_load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzzing::Verdict verdict = fuzzing::LoadSaveLoad(data, size);
  if (!verdict.broken.empty()) {
    std::fprintf(stderr, "broken rule: %s\n", verdict.broken.c_str());
    std::abort();
  }
  return 0;
}
