// gifgrab FILE: writes what the primary display shows to a GIF file.
//
// No output on success and exit code 0; without an argument nothing happens
// (exit code 0); any error ends in the error box text on standard error and
// exit code 1.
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
  return platform::RunApplication([&] { Capture(argv[1]); });
}
