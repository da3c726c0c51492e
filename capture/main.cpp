// gifgrab FILE: writes what the primary display shows to a GIF file.
//
// No output on success and exit code 0; without an argument nothing happens
// (exit code 0); any error ends in the error box text on standard error and
// exit code 1.
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "gif/model/gif_image.h"
#include "gif/model/stream_helpers.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exception_handler.h"
#include "platform/gdi.h"
#include "platform/scope_guard.h"

namespace {

// Grows the heap once to hold every picture of a capture, and asks for it
// to be backed by huge pages where the system offers them: a 1920×1080
// capture touches some 16 MB, and faulting that in 4 KB pages costs more
// than the pictures' own processing.
void ReserveHeap(std::size_t bytes) {
  void* block = std::malloc(bytes);
  if (block == nullptr) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t huge = 2 << 20;
  const std::uintptr_t first = (start + huge - 1) & ~(huge - 1);
  const std::uintptr_t last = (start + bytes) & ~(huge - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  std::free(block);
}

void Capture(const std::string& fileName) {
  const platform::HWND desktop = platform::GetDesktopWindow();
  // Without a display there is nothing to capture: say so instead of writing
  // a black picture.
  const platform::HDC screen = gif::CheckHandle(platform::GetDC(desktop));
  auto bitmap = std::make_unique<platform::TBitmap>();
  auto image = std::make_unique<gif::TGIFImage>();
  const platform::ScopeExit release([&] {
    image.reset();
    bitmap.reset();
    platform::ReleaseDC(desktop, screen);
  });
  bitmap->SetWidth(platform::GetSystemMetrics(platform::SM_CXSCREEN));
  bitmap->SetHeight(platform::GetSystemMetrics(platform::SM_CYSCREEN));
  platform::BitBlt(bitmap->Canvas().Handle(), 0, 0, bitmap->GetWidth(), bitmap->GetHeight(),
                   screen, 0, 0, platform::SRCCOPY);
  image->Assign(bitmap.get());
  image->SaveToFile(fileName);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 0;
  // A capture makes a few large pictures one after the other. Keeping freed
  // memory in the process lets each reuse the pages of the one before
  // instead of faulting in fresh ones.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  ReserveHeap(48 << 20);
  return platform::RunApplication([&] { Capture(argv[1]); });
}
