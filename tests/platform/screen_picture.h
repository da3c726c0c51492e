// Test helpers for the screen tests: a picture shown over the whole screen
// of an X display through the test's own connection, and an Xvfb server of
// the test's own.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace screen_testing {

// An override-redirect window over the whole screen of the display named by
// $DISPLAY, showing an image the test fills pixel by pixel (in the screen's
// own pixel values). Test programs using it on the same display take turns;
// other programs may still put windows on the display at any time, so a read
// is only trusted when the window stayed on top and undamaged from before it
// was drawn until after the read.
class ShownPicture {
 public:
  ShownPicture();
  ~ShownPicture();
  ShownPicture(const ShownPicture&) = delete;
  ShownPicture& operator=(const ShownPicture&) = delete;

  Display* display() const { return display_; }
  Visual* visual() const;
  int depth() const;
  int width() const { return width_; }
  int height() const { return height_; }

  // Sets a pixel of the picture (a pixel value of the screen's visual).
  void SetPixel(int x, int y, unsigned long pixel);

  // Shows the picture and calls read while it is on top and drawn; calls it
  // again when another window came in between. The picture is taken off the
  // screen afterwards. False when it could not be kept on top.
  bool ReadWhileShown(const std::function<void()>& read);

 private:
  bool WaitUntilUnobscured();
  bool Disturbed();

  Display* display_ = nullptr;
  Window window_ = 0;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int visibility_ = VisibilityFullyObscured;
  bool mapped_ = false;
};

// The pixel value of an 8-bit-per-channel colour in a true-colour visual.
unsigned long TrueColorPixel(const Visual& visual, std::uint8_t red, std::uint8_t green,
                             std::uint8_t blue);

// A true-colour test picture with a distinct colour at every pixel (of the
// first 2^24): the pixel's index times an odd constant, modulo 2^24. Blue,
// green, red, 0.
std::array<std::uint8_t, 4> PatternBgrx(int x, int y, int width);
// Fills a true-colour picture with the pattern.
void FillWithPattern(ShownPicture& picture);

// An Xvfb server of the test's own (one screen, given as "WxHxD"), for
// tests that change the display's configuration. Stopped on destruction.
class PrivateXvfb {
 public:
  explicit PrivateXvfb(const std::string& screen);
  ~PrivateXvfb();
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace screen_testing
