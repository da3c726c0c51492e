/*
 * Holds the component-wide defaults and display flags, and runs start-up and shut-down through a
 * counted initialiser. The first construction registers TGIFImage for the file extension and the
 * clipboard format, notes the display depth and creates a thread object that never runs. The last
 * destruction releases the extension registries, unregisters the class and frees that thread
 * object.
 */
#include "gif/model/gif_unit.h"

#include "gif/model/extensions.h"
#include "gif/model/gif_image.h"
#include "gif/model/gif_messages.h"
#include "platform/gdi.h"
#include "platform/picture.h"
#include "platform/thread.h"

namespace gif {

// The bits kPaintThreaded, kPaintTransparent, kPaintAnimate, kPaintLoop, kPaintCubePalette and
// kPaintCubeOnPaletteDisplay combined.
std::uint16_t DefaultPaintFlags = 0x060F;
ReductionMethod DefaultReduction = WebCube216;
std::int32_t DefaultPaletteBits = 8;
DitherMethod DefaultDithering = Nearest;
DataEncoding DefaultEncoding = Lzw;
std::uint8_t DefaultPainterPriority = 3;
std::int32_t DefaultSpeedPercent = 100;

// Set by NoteDisplayDepth at start-up; false until then.
bool PaletteDisplay = false;
bool CubeOnPaletteDisplay = false;
bool RedrawWhileLoading = false;
// Stays 0 until start-up has registered the format.
std::uint32_t GifClipboardFormat = 0;

namespace {

// A thread object that never runs: creating one readies the thread support
// before any painter thread can exist.
class TDummyThread : public platform::TThread {
 public:
  TDummyThread() : platform::TThread(true) {}

 protected:
  void Execute() override {}
};

int initializationCount = 0;
TDummyThread* dummyThread = nullptr;

// Notes whether the display shows at most 256 colours. Without a display the
// component behaves as on a true-colour display.
void NoteDisplayDepth() {
  const platform::HDC dc = platform::GetDC(0);
  if (dc == 0) {
    PaletteDisplay = false;
  } else {
    // Bits per pixel times planes: a one-plane 8-bit display gives 8 and counts as a palette
    // display, while a 32-bit one gives 32 and does not.
    const int bits = platform::GetDeviceCaps(dc, platform::BITSPIXEL) *
                     platform::GetDeviceCaps(dc, platform::PLANES);
    PaletteDisplay = bits <= 8;
    platform::ReleaseDC(0, dc);
  }
  CubeOnPaletteDisplay = PaletteDisplay;
}

}  // namespace

namespace detail {

UnitInitializer::UnitInitializer() {
  // Only the first construction does the work; later ones just count.
  if (initializationCount++ != 0) return;
  const platform::TGraphicClass& imageClass = platform::GraphicClassOf<TGIFImage>();
  platform::TPicture::RegisterFileFormat(messages::kFileExtension, messages::kFileDescription,
                                         imageClass);
  GifClipboardFormat = platform::RegisterClipboardFormatA(messages::kClipboardFormatName);
  platform::TPicture::RegisterClipboardFormat(static_cast<std::uint16_t>(GifClipboardFormat),
                                              imageClass);
  NoteDisplayDepth();
  dummyThread = new TDummyThread();
}

UnitInitializer::~UnitInitializer() {
  // Only the last destruction undoes the start-up, so registrations stay while any initialiser
  // remains.
  if (--initializationCount != 0) return;
  ReleaseExtensionRegistries();
  platform::TPicture::UnregisterGraphicClass(platform::GraphicClassOf<TGIFImage>());
  delete dummyThread;
  dummyThread = nullptr;
}

}  // namespace detail

}  // namespace gif
