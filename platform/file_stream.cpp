/*
 * Buffers a file opened through a POSIX descriptor. One 64 KiB buffer holds either read-ahead or
 * pending writes, never both: Read flushes pending writes first and Write drops read-ahead first.
 * bufferStart_ is the file offset of the buffer's first byte and readFill_ or writeFill_ its byte
 * count, and Write keeps pending writes ending at position_. Sharing modes become advisory flock
 * locks, and a failed write is kept in writeFailed_ and raised by Flush.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/stream.h"
#include "platform/system_error.h"

namespace platform {

namespace {

constexpr std::int64_t kBufferSize = 64 * 1024;

// The advisory lock that stands for a sharing mode; 0 for none.
int LockFor(std::uint16_t mode) {
  // When creating, deny-none takes no lock, deny-write a shared lock and any other sharing value
  // an exclusive one.
  if ((mode & 0xFF00) == fmCreate) {
    const std::uint16_t share = mode & 0x00F0;
    if (share == fmShareDenyNone) return 0;
    return share == fmShareDenyWrite ? LOCK_SH : LOCK_EX;
  }
  const std::uint16_t access = mode & 0x0003;
  switch (mode & 0x00F0) {
    case fmShareDenyNone: return 0;
    // Readers that deny writing can share the lock with each other; a writer that denies writing
    // needs it alone.
    case fmShareDenyWrite: return access == fmOpenRead ? LOCK_SH : LOCK_EX;
    case fmShareExclusive:
    case fmShareDenyRead: return LOCK_EX;
    // Unlisted sharing values let readers open unlocked while writers lock exclusively.
    default: return access == fmOpenRead ? 0 : LOCK_EX;  // compatibility mode
  }
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, std::uint16_t mode)
    : fileName_(fileName), buffer_(new std::uint8_t[kBufferSize]) {
  const bool create = (mode & 0xFF00) == fmCreate;
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT;
  } else {
    switch (mode & 0x0003) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  descriptor_ = ::open(fileName.c_str(), flags, 0666);
  bool ok = descriptor_ >= 0;
  if (ok) {
    struct stat info {};
    // fstat catches directories, which can be opened read-only without error; info is zeroed
    // first, so a failed fstat is not taken for a directory and reports its own errno.
    if (::fstat(descriptor_, &info) != 0 || S_ISDIR(info.st_mode)) {
      ok = false;
      SetLastError(S_ISDIR(info.st_mode) ? EISDIR : errno);
    }
  } else {
    SetLastError(errno);
  }
  // Lock before truncating, so that a file in use by others is left alone.
  if (const int lock = LockFor(mode); ok && lock != 0 && ::flock(descriptor_, lock | LOCK_NB) != 0) {
    SetLastError(errno);
    ok = false;
  }
  if (ok && create && ::ftruncate(descriptor_, 0) != 0) {
    SetLastError(errno);
    ok = false;
  }
  if (!ok) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    // Each failure path has set the last error before this point; creating raises EFCreateError
    // and opening EFOpenError.
    if (create) RaiseFCreateError(fileName);
    RaiseFOpenError(fileName);
  }
}

TFileStream::~TFileStream() {
  // Pending bytes are written out here, but a failure is not raised from the destructor.
  FlushWrites();
  ::close(descriptor_);
}

// Retries on EINTR; a write of zero bytes counts as ENOSPC. Any failure sets writeFailed_ and the
// short count is returned.
std::int64_t TFileStream::WriteAt(const std::uint8_t* data, std::int64_t count,
                                  std::int64_t offset) {
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::pwrite(descriptor_, data + done, static_cast<std::size_t>(count - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetLastError(n < 0 ? errno : ENOSPC);
      writeFailed_ = true;
      break;
    }
    done += n;
  }
  return done;
}

bool TFileStream::FlushWrites() {
  // writeFill_ is cleared even after a short write, so the unwritten bytes are dropped and only
  // writeFailed_ records them.
  const bool complete = WriteAt(buffer_.get(), writeFill_, bufferStart_) == writeFill_;
  writeFill_ = 0;
  return complete;
}

void TFileStream::DropReadAhead() { readFill_ = 0; }

void TFileStream::Flush() {
  if (writeFill_ != 0) FlushWrites();
  if (writeFailed_) RaiseWriteError();
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  if (writeFill_ != 0) FlushWrites();
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const std::int64_t offset = position_ - bufferStart_;
    // Served from the read-ahead when position_ lies in it: with bufferStart_ 1000, readFill_ 500
    // and position_ 1200, copying starts at buffer byte 200.
    if (readFill_ != 0 && offset >= 0 && offset < readFill_) {
      const std::int64_t n = std::min(count - done, readFill_ - offset);
      std::memcpy(out + done, buffer_.get() + offset, static_cast<std::size_t>(n));
      done += n;
      position_ += n;
      continue;
    }
    // With at least 64 KiB still wanted, pread goes straight into the caller's memory and the
    // read-ahead keeps its old range.
    const bool direct = count - done >= kBufferSize;
    std::uint8_t* target = direct ? out + done : buffer_.get();
    const std::int64_t want = direct ? count - done : kBufferSize;
    const ssize_t n = ::pread(descriptor_, target, static_cast<std::size_t>(want), position_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) SetLastError(errno);
      break;
    }
    if (direct) {
      done += n;
      position_ += n;
    } else {
      bufferStart_ = position_;
      readFill_ = n;
    }
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0 || writeFailed_) return 0;
  DropReadAhead();
  if (writeFill_ != 0 && position_ != bufferStart_ + writeFill_ && !FlushWrites()) return 0;
  // With 60000 bytes pending, an 8000-byte write flushes them first, so a large write below always
  // finds the buffer empty and file order is kept.
  if (writeFill_ + count > kBufferSize && writeFill_ != 0 && !FlushWrites()) return 0;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  if (count >= kBufferSize) {
    const std::int64_t done = WriteAt(in, count, position_);
    position_ += done;
    return done;
  }
  if (writeFill_ == 0) bufferStart_ = position_;
  std::memcpy(buffer_.get() + writeFill_, in, static_cast<std::size_t>(count));
  writeFill_ += count;
  position_ += count;
  return count;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t target = position_;
  switch (origin) {
    case soBeginning: target = offset; break;
    case soCurrent: target = position_ + offset; break;
    case soEnd: {
      // Flushed so that the size read below includes pending bytes; a failed fstat counts as size
      // 0.
      if (writeFill_ != 0) FlushWrites();
      struct stat info {};
      target = (::fstat(descriptor_, &info) == 0 ? info.st_size : 0) + offset;
      break;
    }
  }
  if (target < 0) target = 0;
  // Pending writes must reach the file at their own offsets before position_ moves; read-ahead is
  // kept, since Read checks position_ against its range.
  if (target != position_ && writeFill_ != 0) FlushWrites();
  position_ = target;
  return position_;
}

void TFileStream::SetSize(std::int64_t newSize) {
  if (writeFill_ != 0) FlushWrites();
  // The read-ahead may hold bytes past the new end, so it is dropped; a negative size truncates to
  // 0.
  DropReadAhead();
  if (::ftruncate(descriptor_, newSize < 0 ? 0 : newSize) != 0) {
    SetLastError(errno);
    RaiseWriteError();
  }
  if (position_ > newSize) position_ = newSize;
}

}  // namespace platform
