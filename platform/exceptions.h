// The framework's exception family. Every error the framework or the GIF
// component raises is a platform::Exception: a class name and a message, and
// the address it was raised at (for the default exception handler).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "platform/object.h"

namespace platform {

class Exception : public TObject, public std::exception {
 public:
  explicit Exception(std::string message);

  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  // The code address the exception was raised from.
  const void* ExceptAddr() const noexcept { return address_; }
  void SetExceptAddr(const void* address) noexcept { address_ = address; }

 private:
  std::string message_;
  const void* address_;
};

// The framework's classes, as the picture framework arranges them.
class EAbort : public Exception { public: using Exception::Exception; };
class EConvertError : public Exception { public: using Exception::Exception; };
class EInvalidGraphic : public Exception { public: using Exception::Exception; };
class EInvalidGraphicOperation : public Exception { public: using Exception::Exception; };
class EInvalidOperation : public Exception { public: using Exception::Exception; };
class EListError : public Exception { public: using Exception::Exception; };
class EStreamError : public Exception { public: using Exception::Exception; };
class EFCreateError : public EStreamError { public: using EStreamError::EStreamError; };
class EFOpenError : public EStreamError { public: using EStreamError::EStreamError; };
class EFilerError : public EStreamError { public: using EStreamError::EStreamError; };
class EReadError : public EFilerError { public: using EFilerError::EFilerError; };
class EWriteError : public EFilerError { public: using EFilerError::EFilerError; };
class EOutOfMemory : public Exception { public: using Exception::Exception; };
class EOutOfResources : public EOutOfMemory { public: using EOutOfMemory::EOutOfMemory; };

// printf-style formatting for message templates ("%s", "%d", "%p").
std::string FormatMessageText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One raising helper per kind of error, so that each text lives in one place.
// Each reports the exception at the address of its caller.
[[noreturn]] void RaiseFCreateError(const std::string& fileName);
[[noreturn]] void RaiseFOpenError(const std::string& fileName);
[[noreturn]] void RaiseReadError();
[[noreturn]] void RaiseWriteError();
[[noreturn]] void RaiseListIndexError(std::int64_t index);
[[noreturn]] void RaiseAssignError(const TObject* source, const TObject& destination);
[[noreturn]] void RaiseOutOfMemory();
[[noreturn]] void RaiseOutOfResources(const std::string& text);
[[noreturn]] void RaiseScanLineError();
[[noreturn]] void RaiseInvalidBitmap();
[[noreturn]] void RaiseInvalidPixelFormat();
[[noreturn]] void RaiseInvalidIcon();
[[noreturn]] void RaisePngIcon();
[[noreturn]] void RaiseIconSizeFixed();
[[noreturn]] void RaiseInvalidMetafile();
[[noreturn]] void RaiseInvalidGdiHandle(std::uint32_t handle);
[[noreturn]] void RaiseInvalidMemoryHandle(std::uint32_t handle);
// The silent exception: ends an operation without an error message.
[[noreturn]] void Abort();

// Throws E with the message, reported at the given address.
template <class E>
[[noreturn]] void RaiseAt(const void* address, std::string message) {
  E error(std::move(message));
  error.SetExceptAddr(address);
  throw error;
}

}  // namespace platform
