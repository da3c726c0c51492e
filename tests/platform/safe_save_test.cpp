/*
 * Tests SaveFileSafely, which takes a file name and a callback that writes the new contents
 * through a TStream. A good save must replace the contents and keep the file's permission bits. A
 * failing callback or a full disk must leave the old bytes and no second entry in the folder. A
 * missing or read-only folder must raise EFCreateError. SmallMount gives two tests a 64k tmpfs on
 * a subfolder, and those tests skip when mount fails, for instance without the privilege mount
 * needs.
 */
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/exceptions.h"
#include "platform/safe_save.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Builds count bytes of value and hands them to the stream in one WriteBuffer call; for example,
// count 10 and value 2 write ten bytes of 2.
void WriteBytes(TStream& stream, std::size_t count, std::uint8_t value) {
  std::vector<std::uint8_t> bytes(count, value);
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Counts the folder's direct entries without recursing, so a count of 1 after a save means no
// temporary or partial file was left next to the target.
std::size_t FilesIn(const std::string& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// A small file system of its own, for a full disk or a read-only folder.
class SmallMount {
 public:
  // create_directory does not fail when the folder exists, and options such as "size=64k" cap the
  // tmpfs size; mounted_ records whether the mount worked.
  SmallMount(const std::string& folder, const char* options) : folder_(folder) {
    std::filesystem::create_directory(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options) == 0;
  }
  // Only a successful mount is undone; since the tests declare disk after dir, this runs before
  // the TempDir is removed.
  ~SmallMount() {
    if (mounted_) ::umount(folder_.c_str());
  }
  bool Mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

TEST(SafeSave, ReplacesAnExistingFileAndKeepsItsPermissions) {
  TempDir dir;
  const std::string name = dir.File("shot.gif");
  WriteFileBytes(name, std::vector<std::uint8_t>(5000, 1));
  ::chmod(name.c_str(), 0640);
  // The new contents are 10 bytes against the old 5000, so a save that wrote over the old file
  // without truncating it would fail the next check.
  SaveFileSafely(name, [](TStream& stream) { WriteBytes(stream, 10, 2); });
  EXPECT_EQ(ReadFileBytes(name), std::vector<std::uint8_t>(10, 2));
  struct stat info {};
  ::stat(name.c_str(), &info);
  // The mask keeps only the permission bits, dropping the file-type bits of st_mode.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// The callback writes 100 bytes before raising, so the exception arrives with partial data already
// written; the old three bytes must survive and the folder must hold only the one file.
TEST(SafeSave, AFailedWriteLeavesTheOldFileAndNoLeftover) {
  TempDir dir;
  const std::string name = dir.File("shot.gif");
  WriteFileBytes(name, {7, 7, 7});
  EXPECT_THROW(SaveFileSafely(name,
                              [](TStream& stream) {
                                WriteBytes(stream, 100, 1);
                                RaiseWriteError();
                              }),
               EWriteError);
  EXPECT_EQ(ReadFileBytes(name), (std::vector<std::uint8_t>{7, 7, 7}));
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// The subfolder "missing" is never created, so the file cannot be created; the message must end
// with the name exactly as passed in.
TEST(SafeSave, AMissingFolderIsACreateErrorNamingTheFile) {
  TempDir dir;
  const std::string name = dir.File("missing/shot.gif");
  try {
    SaveFileSafely(name, [](TStream& stream) { WriteBytes(stream, 1, 0); });
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Impossible de créer le fichier " + name);
  }
}

// Saving through the link must write the link's target and leave the link a symlink, not replace
// it with a regular file.
TEST(SafeSave, FollowsASymbolicLink) {
  TempDir dir;
  const std::string real = dir.File("real.gif");
  const std::string link = dir.File("link.gif");
  WriteFileBytes(real, {1});
  std::filesystem::create_symlink(real, link);
  SaveFileSafely(link, [](TStream& stream) { WriteBytes(stream, 2, 9); });
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(real), (std::vector<std::uint8_t>{9, 9}));
}

// 200000 bytes cannot fit in a 64k tmpfs, while the 20000-byte old file can, so the write fails
// partway and the old bytes must be untouched.
TEST(SafeSave, AFullDiskKeepsTheOldFile) {
  TempDir dir;
  SmallMount disk(dir.File("disk"), "size=64k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const std::string name = dir.File("disk/shot.gif");
  WriteFileBytes(name, std::vector<std::uint8_t>(20000, 3));
  try {
    SaveFileSafely(name, [](TStream& stream) { WriteBytes(stream, 200000, 4); });
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Erreur d'écriture dans le flux");
  }
  EXPECT_EQ(ReadFileBytes(name), std::vector<std::uint8_t>(20000, 3));
  EXPECT_EQ(FilesIn(dir.File("disk")), 1u);
}

TEST(SafeSave, AReadOnlyFolderIsACreateError) {
  TempDir dir;
  SmallMount disk(dir.File("ro"), "size=64k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  // The remount makes the whole mounted folder read-only; the callback writes nothing, so the
  // error can only come from creating the file.
  ASSERT_EQ(::mount("tmpfs", dir.File("ro").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
  EXPECT_THROW(SaveFileSafely(dir.File("ro/shot.gif"), [](TStream&) {}), EFCreateError);
}

}  // namespace
}  // namespace platform
