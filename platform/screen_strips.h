// Reading the root window in horizontal strips, through MIT-SHM or through
// plain GetImage requests. A strip reader keeps one image for all its strips.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>

#include "platform/screen_x11.h"

namespace platform::x11 {

// The largest strip, in bytes of image data (at 4 bytes a pixel). Small
// strips keep the pages that a read touches for the first time few: those
// page faults, not the copying, are most of a read's time.
inline constexpr std::size_t kSharedStripBytes = std::size_t{256} << 10;
// GetImage strips stay below the size at which the C library maps each
// block afresh, so that one strip's memory is reused by the next.
inline constexpr std::size_t kGetImageStripBytes = std::size_t{64} << 10;

// The rows of a strip width pixels wide: as many as fit in the bytes, at
// least one.
int StripRows(int width, std::size_t bytes);

// Whether the server offers MIT-SHM with pixmap-independent images.
bool HasSharedMemory(Display* display);

// A shared memory segment attached on both sides, for strips up to width ×
// rows pixels. The segment is marked for removal as soon as the server has
// attached it, so it goes away with the process whatever happens.
class SharedMemoryStrips {
 public:
  SharedMemoryStrips(const ScreenInfo& info, int width, int rows);
  ~SharedMemoryStrips();
  SharedMemoryStrips(const SharedMemoryStrips&) = delete;
  SharedMemoryStrips& operator=(const SharedMemoryStrips&) = delete;

  // False when the segment could not be made or attached (a remote server,
  // say).
  bool Ready() const { return attached_; }
  // The strip of the root window whose top-left corner is (x, y), rows
  // rows high; null when the server refused.
  const XImage* Read(int x, int y, int rows);

 private:
  void Attach(int rows);

  const ScreenInfo& info_;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;
  bool mapped_ = false;
  bool attached_ = false;
};

// Strips read by GetImage requests, each in an image of its own.
class GetImageStrips {
 public:
  GetImageStrips(const ScreenInfo& info, int width) : info_(info), width_(width) {}
  ~GetImageStrips();
  GetImageStrips(const GetImageStrips&) = delete;
  GetImageStrips& operator=(const GetImageStrips&) = delete;

  bool Ready() const { return true; }
  const XImage* Read(int x, int y, int rows);

 private:
  const ScreenInfo& info_;
  int width_;
  XImage* image_ = nullptr;
};

}  // namespace platform::x11
