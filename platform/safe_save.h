// Saving a file so that a failed save never damages what was there: the
// bytes go to a new file in the same folder, which replaces the target only
// once it is complete.
#pragma once

#include <functional>
#include <string>

#include "platform/stream.h"

namespace platform {

// Calls write with a stream over a new temporary file in the target's folder,
// flushes it to disk, then renames it over the target (an existing target
// keeps its permissions; a symbolic link is followed). On any failure the
// temporary file is removed, an existing target keeps its old contents, and
// the error goes on: EFCreateError "Impossible de créer le fichier %s" (with
// the target's name) when the file cannot be created there, EWriteError
// "Erreur d'écriture dans le flux" when writing fails (a full disk), or
// whatever write raised.
void SaveFileSafely(const std::string& fileName, const std::function<void(TStream&)>& write);

}  // namespace platform
