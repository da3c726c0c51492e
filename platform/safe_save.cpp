/*
 * Writes a whole file under a fresh name in the target's folder, then swaps it in with one rename,
 * so readers see either the old contents or the new. SaveFileSafely resolves a symbolic link
 * first, creates the temporary with CreateTemporaryBeside, lets the caller write through a stream,
 * copies the old permissions, syncs and renames. A scope guard deletes the temporary on every way
 * out until the rename has succeeded.
 */
#include "platform/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "platform/exceptions.h"
#include "platform/path_names.h"
#include "platform/scope_guard.h"
#include "platform/system_error.h"

namespace platform {

namespace {

// The file a name stands for: a symbolic link is followed to its target.
std::string ResolvedTarget(const std::string& fileName) {
  struct stat info {};
  // lstat only reports a link as a link, so a plain file, or a name that does not exist yet, is
  // used as given.
  if (::lstat(fileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(fileName.c_str(), resolved) != nullptr) return resolved;
  }
  // When realpath fails, as for a dangling link, the link's own name is used and the rename
  // replaces the link itself.
  return fileName;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // A bare name lies in the current folder; "/a" lies in "/".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates a new file with a name of its own next to the target.
std::string CreateTemporaryBeside(const std::string& target) {
  const std::string folder = FolderOf(target);
  std::random_device entropy;
  std::mt19937_64 random(entropy());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        folder + "/." + BaseName(target) + "." + std::to_string(random() % 1000000000) + ".tmp";
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      ::close(descriptor);
      return name;
    }
    // O_EXCL fails with EEXIST when the name is taken, so another random name is tried, up to 100
    // times; any other error stops at once.
    if (errno != EEXIST) break;
  }
  SetLastError(errno);
  return {};
}

}  // namespace

void SaveFileSafely(const std::string& fileName, const std::function<void(TStream&)>& write) {
  const std::string target = ResolvedTarget(fileName);
  const std::string temporary = CreateTemporaryBeside(target);
  if (temporary.empty()) RaiseFCreateError(fileName);
  bool replaced = false;
  // Declared after temporary, so it is destroyed first and still has the name.
  const ScopeExit removeLeftover([&] {
    if (!replaced) ::unlink(temporary.c_str());
  });
  {
    // The stream is closed at the end of this block, so everything is written before the file is
    // reopened for fsync.
    TFileStream stream(temporary, fmOpenWrite | fmShareExclusive);
    write(stream);
    stream.Flush();
  }
  // The new file takes the old one's permissions, and reaches the disk
  // before it replaces it.
  struct stat old {};
  // Without an existing target the temporary keeps the mode it was created with; a chmod failure
  // is ignored.
  if (::stat(target.c_str(), &old) == 0) ::chmod(temporary.c_str(), old.st_mode & 07777);
  const int descriptor = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
  if (descriptor >= 0) ::close(descriptor);
  if (!synced) RaiseWriteError();
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    SetLastError(errno);
    RaiseFCreateError(fileName);
  }
  // From here the temporary's name is the target's, and the guard must not unlink it.
  replaced = true;
}

}  // namespace platform
