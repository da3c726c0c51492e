// Strip readers of the root window: MIT-SHM segments and GetImage requests.
#include "platform/screen_strips.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

namespace platform::x11 {

int StripRows(int width, std::size_t bytes) {
  const std::size_t rowBytes = std::size_t{4} * static_cast<std::size_t>(std::max(width, 1));
  return static_cast<int>(std::max<std::size_t>(1, bytes / rowBytes));
}

bool HasSharedMemory(Display* display) {
  int major = 0, minor = 0;
  Bool pixmaps = False;
  return XShmQueryVersion(display, &major, &minor, &pixmaps) != 0;
}

SharedMemoryStrips::SharedMemoryStrips(const ScreenInfo& info, int width, int rows) : info_(info) {
  image_ = XShmCreateImage(info.display, info.visual, static_cast<unsigned>(info.depth), ZPixmap,
                           nullptr, &segment_, static_cast<unsigned>(width),
                           static_cast<unsigned>(rows));
  if (image_ != nullptr) Attach(rows);
}

void SharedMemoryStrips::Attach(int rows) {
  const std::size_t size =
      static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(rows);
  segment_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (segment_.shmid < 0) return;
  void* address = shmat(segment_.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    return;
  }
  mapped_ = true;
  segment_.shmaddr = image_->data = static_cast<char*>(address);
  segment_.readOnly = False;
  ErrorTrap trap(info_.display);
  const bool accepted = XShmAttach(info_.display, &segment_) != 0;
  attached_ = !trap.Failed() && accepted;
  shmctl(segment_.shmid, IPC_RMID, nullptr);
}

SharedMemoryStrips::~SharedMemoryStrips() {
  if (attached_) {
    XShmDetach(info_.display, &segment_);
    XSync(info_.display, False);
  }
  if (mapped_) shmdt(segment_.shmaddr);
  if (image_ != nullptr) {
    image_->data = nullptr;  // the segment is not Xlib's to free
    XDestroyImage(image_);
  }
}

const XImage* SharedMemoryStrips::Read(int x, int y, int rows) {
  image_->height = rows;  // the last strip may be shorter than the segment
  if (!XShmGetImage(info_.display, info_.root, image_, x, y, AllPlanes)) return nullptr;
  return image_;
}

GetImageStrips::~GetImageStrips() {
  if (image_ != nullptr) XDestroyImage(image_);
}

const XImage* GetImageStrips::Read(int x, int y, int rows) {
  if (image_ != nullptr) XDestroyImage(image_);
  image_ = XGetImage(info_.display, info_.root, x, y, static_cast<unsigned>(width_),
                     static_cast<unsigned>(rows), AllPlanes, ZPixmap);
  return image_;
}

}  // namespace platform::x11
