// Where the reader's bytes come from: a file read in blocks with read(2), or bytes in memory for
// the tests and the fuzzer. Abstract so that the reader never needs the whole file at once: a
// tree of many gigabytes streams through a buffer of a few megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace qm::gedcom {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to size bytes of buffer; returns how many, 0 at the end. A failure sets error and
  // returns 0.
  virtual size_t Read(char* buffer, size_t size, std::error_code& error) = 0;
};

// Bytes held in memory (not copied: they must outlive the source).
class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}
  size_t Read(char* buffer, size_t size, std::error_code& error) override;

 private:
  std::string_view bytes_;
};

// What a read gives when the file is not as it was when it was opened: shorter (a read ended
// before the size it had) or longer. Its message: "the file changed while it was read".
std::error_code FileChangedError();

// A file opened for reading only, read from the start with read(2). A regular file is read up
// to the size it had when it was opened, and every read loop ends there or on a short read: a
// file cut short or grown meanwhile is FileChangedError(), never read on for good.
class FileByteSource : public ByteSource {
 public:
  // Opens path; on failure the source reads nothing and error() says why.
  explicit FileByteSource(const std::string& path);
  ~FileByteSource() override;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  std::error_code error() const { return openError_; }
  size_t Read(char* buffer, size_t size, std::error_code& error) override;
  int descriptor() const { return descriptor_; }
  // Whether it is a regular file, and its size when it was opened.
  bool regular() const { return regular_; }
  uint64_t size() const { return size_; }

 private:
  int descriptor_ = -1;
  std::error_code openError_;
  bool regular_ = false;
  uint64_t size_ = 0;
  uint64_t at_ = 0;
};

// The bytes [begin, end) of a file open for reading, read with pread(2): one part of a file that
// several readers share. A read that ends before end (the file was cut short) is
// FileChangedError().
class FileRangeByteSource : public ByteSource {
 public:
  FileRangeByteSource(int descriptor, uint64_t begin, uint64_t end)
      : descriptor_(descriptor), at_(begin), end_(end) {}
  size_t Read(char* buffer, size_t size, std::error_code& error) override;

 private:
  int descriptor_;
  uint64_t at_;
  uint64_t end_;
};

}  // namespace qm::gedcom
