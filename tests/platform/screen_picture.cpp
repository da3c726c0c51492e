/*
 * Helpers for screen tests that need known pixels on the screen and, for some, a private X server.
 * ShownPicture holds a full-screen override-redirect window and a client-side image that the test
 * fills pixel by pixel. ReadWhileShown maps the window, waits until it is unobscured, puts the
 * image and runs the caller's read, retrying when a visibility, expose or unmap event arrives
 * around any step. The retries run under a testing_support::DisplayLock for the display, with
 * random back-off. PrivateXvfb spawns an Xvfb that picks its own display number and reports it
 * through a pipe; its destructor stops the server.
 */
#include "platform/screen_picture.h"

#include "support/display_lock.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

// The process environment, passed to posix_spawnp so Xvfb inherits it.
extern char** environ;

namespace screen_testing {

namespace {

constexpr int kAttempts = 100;
// The longest WaitUntilUnobscured waits for the window on one attempt.
constexpr auto kWaitLimit = std::chrono::seconds(10);

// Scales an 8-bit value to the mask's width, rounding to nearest, then shifts it into place; for
// mask 0xF800 and 132, (132*31 + 127)/255 = 16, giving 16 << 11. A zero mask gives 0 before
// countr_zero is reached.
unsigned long Scaled(std::uint8_t value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;
  return ((value * top + 127) / 255) << shift;
}

}  // namespace

unsigned long TrueColorPixel(const Visual& visual, std::uint8_t red, std::uint8_t green,
                             std::uint8_t blue) {
  return Scaled(red, visual.red_mask) | Scaled(green, visual.green_mask) |
         Scaled(blue, visual.blue_mask);
}

// The colour comes from the pixel's index y*width + x, kept to 24 bits and split low byte first
// into blue, green, red, with 0 last; index 0 is black.
std::array<std::uint8_t, 4> PatternBgrx(int x, int y, int width) {
  const std::uint32_t value = (static_cast<std::uint32_t>(y * width + x) * 0x9E3779B1u) & 0xFFFFFFu;
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), 0};
}

// Builds pixel values from the visual's masks, so it expects a true-colour visual.
void FillWithPattern(ShownPicture& picture) {
  const Visual& visual = *picture.visual();
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const auto [blue, green, red, zero] = PatternBgrx(x, y, picture.width());
      picture.SetPixel(x, y, TrueColorPixel(visual, red, green, blue));
    }
}

ShownPicture::ShownPicture() {
  display_ = XOpenDisplay(nullptr);
  // Aborts when no display can be opened, since every use needs a connection.
  if (display_ == nullptr) std::abort();
  const int screen = DefaultScreen(display_);
  width_ = DisplayWidth(display_, screen);
  height_ = DisplayHeight(display_, screen);
  XSetWindowAttributes attributes{};
  // Override-redirect keeps the window manager from placing or decorating the window; with no
  // background the server does not clear it on exposure.
  attributes.override_redirect = True;
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask | VisibilityChangeMask | StructureNotifyMask;
  window_ =
      XCreateWindow(display_, RootWindow(display_, screen), 0, 0, static_cast<unsigned>(width_),
                    static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  // Bytes a pixel by depth: 24 gives 4, 16 gives 2, 8 gives 1; calloc starts the image black and a
  // line length of 0 lets Xlib compute it.
  const int bytes = depth() > 16 ? 4 : depth() > 8 ? 2 : 1;
  char* data = static_cast<char*>(std::calloc(static_cast<std::size_t>(width_) * height_, bytes));
  image_ =
      XCreateImage(display_, visual(), static_cast<unsigned>(depth()), ZPixmap, 0, data,
                   static_cast<unsigned>(width_), static_cast<unsigned>(height_), bytes * 8, 0);
}

ShownPicture::~ShownPicture() {
  // XDestroyImage also frees the image data allocated in the constructor.
  XDestroyImage(image_);
  XFreeGC(display_, gc_);
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

Visual* ShownPicture::visual() const { return DefaultVisual(display_, DefaultScreen(display_)); }

int ShownPicture::depth() const { return DefaultDepth(display_, DefaultScreen(display_)); }

// Changes only the client-side image; nothing reaches the screen until ReadWhileShown puts it.
void ShownPicture::SetPixel(int x, int y, unsigned long pixel) { XPutPixel(image_, x, y, pixel); }

// Drains queued events to track mapping and visibility, raises the window while it is mapped but
// covered, and waits up to 50 ms for more events; gives up with false after kWaitLimit.
bool ShownPicture::WaitUntilUnobscured() {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify) mapped_ = true;
      if (event.type == UnmapNotify) mapped_ = false;
      if (event.type == VisibilityNotify) visibility_ = event.xvisibility.state;
    }
    if (mapped_ && visibility_ == VisibilityUnobscured) return true;
    if (mapped_) XRaiseWindow(display_, window_);
    XFlush(display_);
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, 50);
  }
  return false;
}

// Whether anything happened to the window since the events were last looked
// at: any change of visibility, any damage.
bool ShownPicture::Disturbed() {
  // XSync gets the events caused by earlier requests into the queue before it is drained.
  XSync(display_, False);
  bool disturbed = false;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == VisibilityNotify) visibility_ = event.xvisibility.state;
    if (event.type == UnmapNotify) mapped_ = false;
    if (event.type == VisibilityNotify || event.type == Expose || event.type == UnmapNotify)
      disturbed = true;
  }
  return disturbed;
}

bool ShownPicture::ReadWhileShown(const std::function<void()>& read) {
  const testing_support::DisplayLock lock(DisplayString(display_));
  // Seeding with the process id lets processes that share a display back off by different times.
  std::minstd_rand random(static_cast<unsigned>(getpid()));
  XMapRaised(display_, window_);
  bool shown = false;
  for (int attempt = 0; attempt < kAttempts && !shown; ++attempt) {
    if (attempt > 0)  // someone else's window came in: let it finish first
      std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 200));
    // A window that stays covered past the time limit ends every attempt, and the call returns
    // false.
    if (!WaitUntilUnobscured()) break;
    // Disturbed is checked before the put to drop older events, after it so the image went up
    // whole, and after the read so nothing changed while it ran; any event starts a new attempt.
    if (Disturbed()) continue;
    XPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, static_cast<unsigned>(width_),
              static_cast<unsigned>(height_));
    if (Disturbed()) continue;
    read();
    shown = !Disturbed();
  }
  // Unmapping and resetting the state makes the next call wait for a fresh MapNotify.
  XUnmapWindow(display_, window_);
  XSync(display_, False);
  mapped_ = false;
  visibility_ = VisibilityFullyObscured;
  return shown;
}

PrivateXvfb::PrivateXvfb(const std::string& screen) {
  int pipeFds[2];
  // On failure name_ stays empty, which callers take to mean no server.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  // The server writes its display number on descriptor 3.
  const int writeFd = fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 10);
  close(pipeFds[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, writeFd, 3);
  // The server's own output is sent to /dev/null.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string screenArg = screen;
  // -displayfd makes Xvfb choose a free display and write its number on descriptor 3; -noreset
  // keeps it running when the last client disconnects.
  const char* argv[] = {"Xvfb",      "-displayfd", "3",        "-screen", "0", screenArg.c_str(),
                        "-nolisten", "tcp",        "-noreset", nullptr};
  if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Closing the parent's write end lets the read see end of file when Xvfb exits without writing.
  close(writeFd);
  std::string number;
  pollfd readable{pipeFds[0], POLLIN, 0};
  char c;
  // Reads one character at a time until a newline, waiting up to 10 s for each; a number 5 gives
  // the name ":5".
  while (pid_ > 0 && poll(&readable, 1, 10000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(pipeFds[0]);
  if (!number.empty()) name_ = ":" + number;
}

PrivateXvfb::~PrivateXvfb() {
  // Nothing to stop when the spawn failed.
  if (pid_ <= 0) return;
  // SIGTERM stops the server, and waitpid collects it so no zombie is left.
  kill(pid_, SIGTERM);
  int status;
  waitpid(pid_, &status, 0);
}

}  // namespace screen_testing
