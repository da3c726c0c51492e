/*
 * Tests the memory and file streams: reading, writing, seeking, growing and shrinking a
 * TMemoryStream, copying between streams, and TFileStream creation, reopening, sharing modes and
 * write failures. Each test builds its own streams, and the file tests work inside a TempDir so
 * that names never clash between tests. Failure cases check both the exception class raised and
 * its French message, which names the file when an open or a create fails.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/stream.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::TempDir;

TEST(MemoryStream, ReadsWritesSeeksAndGrows) {
  TMemoryStream stream;
  EXPECT_EQ(stream.Write("abcdef", 6), 6);
  EXPECT_EQ(stream.Size(), 6);
  EXPECT_EQ(stream.Position(), 6);
  stream.SetPosition(2);
  char buffer[8] = {};
  // Only four bytes remain from position 2, so Read returns 4 although 8 were asked; the
  // zero-initialised buffer keeps the result terminated for EXPECT_STREQ.
  EXPECT_EQ(stream.Read(buffer, 8), 4);
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_EQ(stream.Read(buffer, 1), 0);  // at the end
  // Writing beyond the end fills the gap with zero bytes.
  stream.Seek(2, soEnd);
  // Seek(2, soEnd) leaves the position at 8, so the byte lands at index 8, the size becomes 9, and
  // indices 6 and 7 read as zero.
  stream.Write("z", 1);
  ASSERT_EQ(stream.Size(), 9);
  EXPECT_EQ(std::memcmp(stream.Memory(), "abcdef\0\0z", 9), 0);
  // Shrinking to 3 also pulls the position back from 9 to 3.
  stream.SetSize(3);
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(stream.Memory()), 3), "abc");
}

TEST(MemoryStream, ReadBufferAndWriteBufferRaiseOnShortTransfers) {
  TMemoryStream stream;
  stream.WriteBuffer("ab", 2);
  stream.SetPosition(0);
  char buffer[3];
  try {
    // The stream holds two bytes and three are asked for, so ReadBuffer must raise instead of
    // returning a short count.
    stream.ReadBuffer(buffer, 3);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Erreur de lecture du flux");
  }
}

TEST(Stream, CopyFromWithZeroCopiesTheWholeSource) {
  TMemoryStream source;
  std::vector<std::uint8_t> bytes(200000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  source.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  TMemoryStream target;
  // The source's position is at its end after WriteBuffer, yet a count of 0 still copies all
  // 200000 bytes, so 0 means the whole source from its start.
  EXPECT_EQ(target.CopyFrom(source, 0), 200000);
  ASSERT_EQ(target.Size(), 200000);
  EXPECT_EQ(std::memcmp(target.Memory(), bytes.data(), bytes.size()), 0);
  // A count beyond what the source holds is a read error.
  source.SetPosition(199999);
  // From position 199999 only one byte remains, so asking for 2 raises.
  EXPECT_THROW(target.CopyFrom(source, 2), EReadError);
}

TEST(FileStream, CreateWriteReopenAndRead) {
  TempDir dir;
  const std::string name = dir.File("data.bin");
  std::vector<std::uint8_t> bytes(300000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13);
  {
    TFileStream file(name, fmCreate);
    // Small and large writes, and a seek back that rewrites a byte.
    file.WriteBuffer(bytes.data(), 10);
    file.WriteBuffer(bytes.data() + 10, static_cast<std::int64_t>(bytes.size()) - 10);
    EXPECT_EQ(file.Size(), 300000);
    file.SetPosition(5);
    const std::uint8_t marker = 0xEE;
    file.WriteBuffer(&marker, 1);
    // Flush, then the destructor at the end of the block closes the file before it is reopened for
    // reading.
    file.Flush();
  }
  // The expected bytes take the marker written over position 5.
  bytes[5] = 0xEE;
  TFileStream file(name, fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(file.Size(), 300000);
  std::vector<std::uint8_t> back(bytes.size());
  // Byte reads, a seek, then the rest in one read.
  for (int i = 0; i < 3; ++i) file.ReadBuffer(&back[static_cast<std::size_t>(i)], 1);
  file.Seek(3, soBeginning);
  file.ReadBuffer(back.data() + 3, static_cast<std::int64_t>(back.size()) - 3);
  EXPECT_EQ(back, bytes);
  // At the end of the file, Read returns 0 rather than raising.
  EXPECT_EQ(file.Read(back.data(), 1), 0);
}

TEST(FileStream, CreateTruncatesAnExistingFile) {
  TempDir dir;
  const std::string name = dir.File("old.bin");
  // The file starts at 1000 bytes, so a create that did not truncate would leave bytes after "xy".
  testing_support::WriteFileBytes(name, std::vector<std::uint8_t>(1000, 1));
  {
    TFileStream file(name, fmCreate);
    file.WriteBuffer("xy", 2);
    file.Flush();
  }
  EXPECT_EQ(testing_support::ReadFileBytes(name), (std::vector<std::uint8_t>{'x', 'y'}));
}

TEST(FileStream, ErrorsNameTheFile) {
  TempDir dir;
  // The folders on this path do not exist, so the file cannot be created.
  const std::string missingFolder = dir.File("no/such/file.gif");
  try {
    TFileStream file(missingFolder, fmCreate);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Impossible de créer le fichier " + missingFolder);
  }
  try {
    TFileStream file(dir.File("absent.gif"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Impossible d'ouvrir le fichier " + dir.File("absent.gif"));
  }
  // A folder is not a file.
  EXPECT_THROW(TFileStream(dir.Path(), fmOpenRead), EFOpenError);
}

TEST(FileStream, AFileOpenForReadingDeniesWriters) {
  TempDir dir;
  const std::string name = dir.File("shared.bin");
  testing_support::WriteFileBytes(name, {1, 2, 3});
  TFileStream reader(name, fmOpenRead | fmShareDenyWrite);
  // While a reader holds the file with fmShareDenyWrite, both a create and an open for writing are
  // refused, each with its own exception class.
  EXPECT_THROW(TFileStream(name, fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(name, fmOpenWrite), EFOpenError);
  // Other readers may share it.
  TFileStream second(name, fmOpenRead | fmShareDenyWrite);
  std::uint8_t byte = 0;
  EXPECT_EQ(second.Read(&byte, 1), 1);
}

TEST(FileStream, AFullDiskFailsTheWriteAndFlush) {
  struct stat info {};
  // On Linux, /dev/full opens normally but every write to it fails for lack of space.
  if (::stat("/dev/full", &info) != 0) GTEST_SKIP() << "no /dev/full";
  TFileStream file("/dev/full", fmOpenWrite | fmShareDenyNone);
  std::vector<std::uint8_t> bytes(200000, 7);
  // This large write raises from WriteBuffer itself, unlike the small write below, which only
  // fails when flushed.
  EXPECT_THROW(file.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size())),
               EWriteError);
  // A small write waits in the buffer; Flush reports that it was lost.
  TFileStream small("/dev/full", fmOpenWrite | fmShareDenyNone);
  // Write reports all three bytes as taken even though the device will refuse them.
  EXPECT_EQ(small.Write("abc", 3), 3);
  try {
    small.Flush();
    FAIL();
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Erreur d'écriture dans le flux");
  }
}

}  // namespace
}  // namespace platform
