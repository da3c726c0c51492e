// The GIF component's one exception class and the helper that raises it.
#pragma once

#include <string>

#include "platform/exceptions.h"

namespace gif {

// Every error of the component, with one of its fixed English messages.
class GIFException : public platform::EInvalidGraphic {
 public:
  using platform::EInvalidGraphic::EInvalidGraphic;
};

// Raises a GIFException with the message, reported at the caller's location.
[[noreturn]] void RaiseGifError(const std::string& message);

}  // namespace gif
