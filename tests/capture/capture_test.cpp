// The capture command as a user runs it, against a picture shown on a
// private display.
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/bitmap.h"
#include "support/giflib_oracle.h"
#include "support/picture_on_screen.h"
#include "support/test_support.h"
#include "tools/samples/sample_pictures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::CaptureProgram;
using testing_support::DecodeWithGiflib;
using testing_support::PictureOnScreen;
using testing_support::ReadFileBytes;
using testing_support::RunWithDisplay;
using testing_support::TempDir;
using testing_support::TestDisplay;
using testing_support::WriteFileBytes;

// The desktop sample picture as a BMP file the picture tool can show.
std::string WriteSample(const TempDir& dir, const samples::TPicture& picture) {
  platform::TBitmap bitmap;
  bitmap.SetPixelFormat(platform::pf24bit);
  bitmap.SetSize(picture.width, picture.height);
  // The sample's rows are packed at 3 bytes per pixel, and each is copied into the scan line
  // ScanLine gives for that row, since the bitmap's rows are reached one at a time.
  const auto rowBytes = static_cast<std::size_t>(picture.width) * 3;
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(bitmap.ScanLine(y), &picture.bgr[rowBytes * static_cast<std::size_t>(y)], rowBytes);
  const std::string file = dir.File("sample.bmp");
  bitmap.SaveToFile(file);
  return file;
}

class Capture : public testing::Test {
 protected:
  void SetUp() override {
    display_ = TestDisplay(0);
    // An empty display name skips every test of the fixture instead of failing it, and the message
    // names the variable to set.
    if (display_.empty()) GTEST_SKIP() << "no test display (GIFGRAB_TEST_DISPLAY)";
  }
  // Runs the capture program with the given arguments on the test display, answers its exit status
  // and fills errors with its error output when errors is given.
  int Run(const std::vector<std::string>& arguments, std::string* errors = nullptr) {
    std::vector<std::string> command = {CaptureProgram()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunWithDisplay(display_, command, errors);
  }

  std::string display_;
  TempDir dir_;
};

TEST_F(Capture, WritesTheScreenMappedToTheColourCube) {
  const samples::TPicture picture = samples::DesktopPicture(1920, 1080);
  PictureOnScreen shown(display_, {WriteSample(dir_, picture)});
  ASSERT_TRUE(shown.Ready());
  const std::string file = dir_.File("shot.gif");
  std::string errors;
  ASSERT_EQ(Run({file}, &errors), 0) << errors;
  EXPECT_EQ(errors, "");
  const Bytes bytes = ReadFileBytes(file);

  // The exact bytes the file must start with, compared byte for byte; the 768 bytes of a 256-entry
  // colour table follow them, so the file must be longer than both together.
  const Bytes head = {'G', 'I', 'F', '8', '7', 'a', 0x80, 0x07, 0x38, 0x04, 0x77, 0, 0,
                      0x2C, 0, 0, 0, 0, 0x80, 0x07, 0x38, 0x04, 0x87};
  ASSERT_GT(bytes.size(), head.size() + 768);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* entry = &bytes[head.size() + 3 * static_cast<std::size_t>(i)];
    // Entries 0..215 are the 6×6×6 cube in steps of 51, red slowest and blue fastest: i = 43 gives
    // red 51·(43/36 = 1) = 51, green 51·(7 mod 6) = 51 and blue 51·(43 mod 6) = 51; entries
    // 216..255 are black.
    const int r = i < 216 ? 51 * (i / 36) : 0;
    const int g = i < 216 ? 51 * (i / 6 % 6) : 0;
    const int b = i < 216 ? 51 * (i % 6) : 0;
    // Packing each entry as red·65536 + green·256 + blue makes a mismatch print as one number
    // together with its index.
    EXPECT_EQ(entry[0] * 65536 + entry[1] * 256 + entry[2], r * 65536 + g * 256 + b) << i;
  }
  const auto decoded = DecodeWithGiflib(bytes);
  ASSERT_EQ(decoded.error, 0);
  ASSERT_EQ(decoded.frames.size(), 1u);
  // The decoded pixels must equal, pixel for pixel, the sample picture mapped onto the cube.
  EXPECT_EQ(decoded.frames[0].pixels, samples::MapToCube(picture.bgr));
}

// With no file argument the program exits with status 0 and writes no error output.
TEST_F(Capture, WithoutAnArgumentDoesNothing) {
  std::string errors;
  EXPECT_EQ(Run({}, &errors), 0);
  EXPECT_EQ(errors, "");
}

TEST_F(Capture, OnlyTheFirstArgumentCounts) {
  const std::string first = dir_.File("first file.gif");
  const std::string second = dir_.File("second.gif");
  // Of two paths only the first is written, and the second is not created at all.
  ASSERT_EQ(Run({first, second}), 0);
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(Capture, AMissingFolderIsReportedAndNothingIsWritten) {
  const std::string file = dir_.File("missing/shot.gif");
  std::string errors;
  // Status 1, the application-error text naming EFCreateError and the file's path, and the missing
  // folder must not have been created along the way.
  EXPECT_EQ(Run({file}, &errors), 1);
  EXPECT_TRUE(errors.starts_with("Erreur d'application\nException EFCreateError dans le module "))
      << errors;
  EXPECT_NE(errors.find("\nImpossible de créer le fichier " + file + ".\n"), std::string::npos)
      << errors;
  EXPECT_FALSE(std::filesystem::exists(dir_.File("missing")));
}

TEST_F(Capture, AnExistingFileIsReplaced) {
  const std::string file = dir_.File("shot.gif");
  // A 3,000,000-byte file of 0xAB is laid down first; a smaller result that giflib decodes cleanly
  // shows the file was replaced, not appended to or kept.
  WriteFileBytes(file, Bytes(3000000, 0xAB));
  ASSERT_EQ(Run({file}), 0);
  const Bytes bytes = ReadFileBytes(file);
  EXPECT_LT(bytes.size(), 3000000u);
  EXPECT_EQ(DecodeWithGiflib(bytes).error, 0);
}

TEST_F(Capture, AFullDiskLeavesAnExistingFileIntact) {
  const std::string folder = dir_.File("small");
  std::filesystem::create_directory(folder);
  // A 64 KiB tmpfs is mounted over the folder; mounting needs privileges, so the test is skipped
  // wherever mount fails.
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here";
  const std::string file = folder + "/shot.gif";
  WriteFileBytes(file, Bytes(20000, 7));
  // A noisy picture does not fit in what is left of the disk.
  PictureOnScreen shown(display_, {"--sample", "photo"});
  std::string errors;
  const int status = Run({file}, &errors);
  // The file's contents and the folder's entry count are read before unmounting, because after
  // umount the path shows the empty directory underneath again.
  const Bytes kept = ReadFileBytes(file);
  const std::size_t files = static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder), {}));
  ::umount(folder.c_str());
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors.find("Exception EWriteError"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Erreur d'écriture dans le flux."), std::string::npos) << errors;
  EXPECT_EQ(kept, Bytes(20000, 7));
  // Exactly one entry, the old file, so no partial or temporary file is left beside it.
  EXPECT_EQ(files, 1u);
}

TEST(CaptureWithoutDisplay, SaysWhichDisplayItCouldNotOpen) {
  TempDir dir;
  std::string errors;
  const std::string file = dir.File("shot.gif");
  // A display number taken to have no server behind it: the program must exit with 1, name that
  // display in its error and create no file.
  EXPECT_EQ(RunWithDisplay(":4091", {CaptureProgram(), file}, &errors), 1);
  EXPECT_NE(errors.find("Impossible d'ouvrir l'écran :4091"), std::string::npos) << errors;
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
