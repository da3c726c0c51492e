// A copy of a bitmap object, made with the drawing calls.
#pragma once

#include "platform/gdi.h"

namespace platform {

// A new bitmap of the same size and format (colour table included) holding
// the same pixel values, owned by the caller. The source is only read: it
// stays valid, unchanged and with its owner, even when it is selected into a
// device context. Answers 0 for a null source, or when the copy cannot be
// made (the last error tells why); a freed source raises as every drawing
// call does.
HBITMAP CopyBitmap(HBITMAP source);

}  // namespace platform
