// Byte streams: the abstract TStream and its memory and file kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/object.h"

namespace platform {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  // Reads up to count bytes; answers how many arrived (0 at the end).
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  // Writes up to count bytes; answers how many were taken.
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // Moves the position; answers the new position from the start.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  // Changes the size; streams that cannot do so raise EStreamError.
  virtual void SetSize(std::int64_t newSize);

  std::int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, soBeginning); }
  virtual std::int64_t Size();

  // Read and write exactly count bytes, raising EReadError / EWriteError on a
  // short transfer.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);

  // Copies count bytes from the source's position; a count of 0 copies the
  // whole source from its start. Answers the number of bytes copied.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

// A stream over one block of heap memory that grows as it is written.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t newSize) override;
  std::int64_t Size() override { return size_; }

  // The stream's bytes (Size() of them); null while the stream is empty.
  std::uint8_t* Memory() { return memory_; }
  const std::uint8_t* Memory() const { return memory_; }

  void Clear();
  // Replaces the contents by the whole of another stream / of a file.
  void LoadFromStream(TStream& source);
  void LoadFromFile(const std::string& fileName);
  // Writes the contents to another stream / to a file.
  void SaveToStream(TStream& target);
  void SaveToFile(const std::string& fileName);

 private:
  void Reserve(std::int64_t capacity);

  std::uint8_t* memory_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t capacity_ = 0;
  std::int64_t position_ = 0;
};

// File open modes: an access mode OR a sharing mode, or fmCreate.
inline constexpr std::uint16_t fmCreate = 0xFF00;
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareCompat = 0x0000;
inline constexpr std::uint16_t fmShareExclusive = 0x0010;
inline constexpr std::uint16_t fmShareDenyWrite = 0x0020;
inline constexpr std::uint16_t fmShareDenyRead = 0x0030;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;

// A stream over a file. fmCreate creates the file or truncates an existing
// one, opened for reading and writing and shared with nobody. Sharing modes
// are enforced between processes with advisory locks: a file opened with
// fmShareDenyWrite cannot be created or opened for writing by others while
// it is open, and the other way round.
//
// Reads and writes go through a buffer. A write the system refuses (disk
// full) makes that Write answer a short count, so WriteBuffer raises at once;
// Flush raises EWriteError when any write was lost. Owners that write a file
// call Flush before they let the stream go: the destructor cannot report.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, std::uint16_t mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t newSize) override;

  // Writes what is buffered; raises EWriteError if any write failed.
  void Flush();
  const std::string& FileName() const { return fileName_; }

 private:
  bool FlushWrites();
  // Writes count bytes at the offset, retrying short writes; answers how many
  // went out. A failure sets the last error and the sticky write failure.
  std::int64_t WriteAt(const std::uint8_t* data, std::int64_t count, std::int64_t offset);
  void DropReadAhead();

  std::string fileName_;
  int descriptor_ = -1;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::int64_t position_ = 0;     // logical position in the file
  std::int64_t bufferStart_ = 0;  // file offset of buffer_[0]
  std::int64_t readFill_ = 0;     // bytes of read-ahead held in buffer_
  std::int64_t writeFill_ = 0;    // bytes waiting in buffer_ to be written
  bool writeFailed_ = false;
};

}  // namespace platform
