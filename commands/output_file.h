// The file an export is written to. A new or regular file: the text goes to a new file beside
// it (FILE.XXXXXX, made by mkstemp, beside the file a symbolic link leads to) and takes the
// file's name only once all of it is written, so a failed export leaves neither a partial file
// nor a changed one; a file that was there keeps its contents, and its permissions, until the
// new one replaces it. Anything else that exists (a device such as /dev/stdout, a FIFO) is
// written directly. Failures are CommandFailure("FILE: MESSAGE"), with the program's messages
// for the host's errors ("Permission denied", "Disk full", "Path not found", ...).
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

namespace qm {

// A stream buffer writing to a file descriptor; remembers the first write error.
class DescriptorBuffer final : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor) : descriptor_(descriptor), buffer_(1 << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  ~DescriptorBuffer() override { sync(); }
  std::error_code error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Flush();

  int descriptor_;
  std::vector<char> buffer_;
  std::error_code error_;
};

class OutputFile {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile();  // removes the new file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& stream() { return stream_; }
  // Flushes, closes and renames the new file to the path.
  void Commit();

 private:
  [[noreturn]] void Fail(std::error_code error);

  std::string path_;
  std::string temporaryPath_;  // "" when written directly
  std::string target_;         // what the new file is renamed to
  int descriptor_ = -1;
  DescriptorBuffer* buffer_ = nullptr;
  std::ostream stream_{nullptr};
  bool committed_ = false;
};

}  // namespace qm
