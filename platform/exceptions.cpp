/*
 * Formats message text and raises the framework's exceptions. Each Raise helper is kept out of
 * line and passes its own return address to RaiseAt, so the exception records the code that called
 * the helper rather than the helper itself. FormatMessageText sizes and fills a std::string with
 * printf formatting, and most helpers use it to put a file name, index, class name or handle into
 * a message.
 */
#include "platform/exceptions.h"

#include <cstdarg>
#include <cstdio>

#include "platform/messages.h"

namespace platform {

// Not inlined, so that the return address lies in the code that raised.
[[gnu::noinline]] Exception::Exception(std::string message)
    : message_(std::move(message)), address_(__builtin_return_address(0)) {}

std::string FormatMessageText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // A null buffer only measures the text. The copied va_list is used up here, so args stays intact
  // for the second pass.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A format error (negative length) or empty output gives an empty string.
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // size()+1 lets vsnprintf write its terminating NUL into the slot std::string keeps past the
  // text.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

#define CALLER __builtin_return_address(0)

[[gnu::noinline]] void RaiseFCreateError(const std::string& fileName) {
  RaiseAt<EFCreateError>(CALLER, FormatMessageText(messages::kFCreateError, fileName.c_str()));
}

[[gnu::noinline]] void RaiseFOpenError(const std::string& fileName) {
  RaiseAt<EFOpenError>(CALLER, FormatMessageText(messages::kFOpenError, fileName.c_str()));
}

[[gnu::noinline]] void RaiseReadError() { RaiseAt<EReadError>(CALLER, messages::kReadError); }

[[gnu::noinline]] void RaiseWriteError() { RaiseAt<EWriteError>(CALLER, messages::kWriteError); }

[[gnu::noinline]] void RaiseListIndexError(std::int64_t index) {
  // The 64-bit index is narrowed to int for the message format.
  RaiseAt<EListError>(CALLER, FormatMessageText(messages::kListIndexError,
                                                static_cast<int>(index)));
}

[[gnu::noinline]] void RaiseAssignError(const TObject* source, const TObject& destination) {
  // A null source is named "nil" in the message.
  const std::string sourceName = source ? source->ClassName() : "nil";
  RaiseAt<EConvertError>(CALLER, FormatMessageText(messages::kAssignError, sourceName.c_str(),
                                                   destination.ClassName().c_str()));
}

[[gnu::noinline]] void RaiseOutOfMemory() { RaiseAt<EOutOfMemory>(CALLER, messages::kOutOfMemory); }

[[gnu::noinline]] void RaiseOutOfResources(const std::string& text) {
  RaiseAt<EOutOfResources>(CALLER, text);
}

[[gnu::noinline]] void RaiseScanLineError() {
  RaiseAt<EInvalidGraphicOperation>(CALLER, messages::kScanLine);
}

[[gnu::noinline]] void RaiseInvalidBitmap() {
  RaiseAt<EInvalidGraphic>(CALLER, messages::kInvalidBitmap);
}

[[gnu::noinline]] void RaiseInvalidPixelFormat() {
  RaiseAt<EInvalidGraphic>(CALLER, messages::kInvalidPixelFormat);
}

[[gnu::noinline]] void RaiseInvalidIcon() { RaiseAt<EInvalidGraphic>(CALLER, messages::kInvalidIcon); }

[[gnu::noinline]] void RaisePngIcon() { RaiseAt<EInvalidGraphic>(CALLER, messages::kPngIcon); }

[[gnu::noinline]] void RaiseIconSizeFixed() {
  RaiseAt<EInvalidGraphicOperation>(CALLER, messages::kIconSizeFixed);
}

[[gnu::noinline]] void RaiseInvalidMetafile() {
  RaiseAt<EInvalidGraphic>(CALLER, messages::kInvalidMetafile);
}

[[gnu::noinline]] void RaiseInvalidGdiHandle(std::uint32_t handle) {
  // The handle is shown in hexadecimal, for example 255 as "0xFF", then put into the message.
  const std::string text = FormatMessageText("0x%X", handle);
  RaiseAt<EInvalidGraphicOperation>(
      CALLER, FormatMessageText(messages::kInvalidGdiHandle, text.c_str()));
}

[[gnu::noinline]] void RaiseInvalidMemoryHandle(std::uint32_t handle) {
  const std::string text = FormatMessageText("0x%X", handle);
  RaiseAt<EInvalidOperation>(
      CALLER, FormatMessageText(messages::kInvalidMemoryHandle, text.c_str()));
}

[[gnu::noinline]] void Abort() { RaiseAt<EAbort>(CALLER, messages::kOperationAborted); }

#undef CALLER

}  // namespace platform
