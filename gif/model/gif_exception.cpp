/*
 * Raises a GIFException located at the caller's return address; noinline keeps that address the
 * caller's.
 */
#include "gif/model/gif_exception.h"

namespace gif {

[[gnu::noinline]] void RaiseGifError(const std::string& message) {
  platform::RaiseAt<GIFException>(__builtin_return_address(0), message);
}

}  // namespace gif
