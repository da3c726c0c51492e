// showpicture [--sample desktop|photo] [PICTURE.bmp]
//
// Shows a picture full-screen on the X display named by $DISPLAY: an
// override-redirect window over the whole screen, black, with the picture at
// the primary monitor's top-left corner. Prints "ready" on standard output
// once the picture is on the screen, then stays until it is ended (SIGTERM).
// Screen tests and the headless capture use it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/exception_handler.h"
#include "platform/screen.h"
#include "tools/samples/sample_pictures.h"

namespace {

// Rows top to bottom, blue, green, red per pixel.
samples::TPicture LoadPicture(const std::string& fileName) {
  platform::TBitmap bitmap;
  bitmap.LoadFromFile(fileName);
  bitmap.SetPixelFormat(platform::pf24bit);
  samples::TPicture picture;
  picture.width = bitmap.GetWidth();
  picture.height = bitmap.GetHeight();
  // Converting to 24 bits gives three bytes per pixel; copying exactly width times three bytes
  // from each scan line packs the rows tightly, so pixel (x, y) starts at (y * width + x) * 3.
  const auto rowBytes = static_cast<std::size_t>(picture.width) * 3;
  picture.bgr.resize(rowBytes * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(&picture.bgr[rowBytes * static_cast<std::size_t>(y)], bitmap.ScanLine(y), rowBytes);
  return picture;
}

// The pixel value of a colour in the screen's visual: computed from the
// masks of a true-colour visual, allocated in the colormap of a palette one.
class PixelValues {
 public:
  PixelValues(Display* display, int screen)
      : display_(display),
        visual_(DefaultVisual(display, screen)),
        colormap_(DefaultColormap(display, screen)) {}

  unsigned long Of(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // True and direct colour visuals need no server round trip: each channel is scaled into its
    // mask's bit range and the three are ORed together.
    if (visual_->c_class == TrueColor || visual_->c_class == DirectColor)
      return Scaled(red, visual_->red_mask) | Scaled(green, visual_->green_mask) |
             Scaled(blue, visual_->blue_mask);
    // Palette visuals need a colormap cell per colour; the 24-bit key caches each result,
    // including the black fallback when allocation fails, so a colour is allocated at most once.
    const std::uint32_t key = (red << 16) | (green << 8) | blue;
    if (auto found = allocated_.find(key); found != allocated_.end()) return found->second;
    XColor color{};
    // Multiplying by 257 widens 8 bits exactly to X's 16-bit channels: 255 becomes 65535 and 0
    // stays 0.
    color.red = static_cast<unsigned short>(red * 257);
    color.green = static_cast<unsigned short>(green * 257);
    color.blue = static_cast<unsigned short>(blue * 257);
    const unsigned long pixel =
        XAllocColor(display_, colormap_, &color) ? color.pixel : BlackPixel(display_, 0);
    allocated_.emplace(key, pixel);
    return pixel;
  }

 private:
  static unsigned long Scaled(std::uint8_t value, unsigned long mask) {
    // The shift is the position of the mask's lowest set bit, top is the largest value the field
    // can hold, and the division rounds to nearest; for a red mask of 0xF800, shift is 11, top is
    // 31, and value 128 gives (128*31+127)/255 = 16.
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return ((value * top + 127) / 255) << shift;
  }

  Display* display_;
  Visual* visual_;
  Colormap colormap_;
  std::map<std::uint32_t, unsigned long> allocated_;
};

void Show(const samples::TPicture& picture) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "showpicture: Impossible d'ouvrir l'écran %s\n",
                 platform::DisplayName().c_str());
    std::exit(1);
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const int width = DisplayWidth(display, screen);
  const int height = DisplayHeight(display, screen);
  const int depth = DefaultDepth(display, screen);
  const platform::TRect monitor = platform::PrimaryMonitorRect();

  // The pixmap covers the whole screen and is filled black first, so every area outside the
  // picture shows black.
  const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), static_cast<unsigned>(depth));
  const GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XSetForeground(display, gc, BlackPixel(display, screen));
  XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
  // A bytes-per-line of 0 lets Xlib compute the row stride from the width and the 32-bit padding;
  // the buffer is then allocated from that stride, zeroed, and freed along with the image by
  // XDestroyImage.
  XImage* image = XCreateImage(display, DefaultVisual(display, screen),
                               static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(picture.width),
                               static_cast<unsigned>(picture.height), 32, 0);
  image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line),
                                               static_cast<std::size_t>(picture.height)));
  PixelValues values(display, screen);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      // The pixels are stored as blue, green, red, so the bytes are passed to Of in reverse.
      XPutPixel(image, x, y, values.Of(p[2], p[1], p[0]));
    }
  XPutImage(display, pixmap, gc, image, 0, 0, monitor.Left, monitor.Top,
            static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
  XDestroyImage(image);

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  // With the pixmap as the window background, the server repaints exposed areas itself, so the
  // event loop needs no drawing code.
  attributes.background_pixmap = pixmap;
  attributes.event_mask = StructureNotifyMask | ExposureMask;
  const Window window = XCreateWindow(
      display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
      CopyFromParent, InputOutput, CopyFromParent,
      CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
  XMapRaised(display, window);
  // The first Expose after mapping means the window is on the screen; XSync then waits until the
  // server has handled every request before ready is printed.
  for (XEvent event; XNextEvent(display, &event), event.type != Expose;) {
  }
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  // pause returns after any caught signal, so the loop keeps the window up until a signal ends the
  // process.
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  samples::TPicture picture;
  return platform::RunApplication([&] {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--sample" && argc > 2) {
      const std::string kind = argv[2];
      // Any kind other than photo gives the desktop sample.
      picture = kind == "photo" ? samples::PhotoPicture() : samples::DesktopPicture();
    } else if (!first.empty()) {
      picture = LoadPicture(first);
    } else {
      std::fprintf(stderr, "usage: showpicture [--sample desktop|photo] [PICTURE.bmp]\n");
      std::exit(2);
    }
    Show(picture);
  });
}
