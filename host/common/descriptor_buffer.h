// A stream buffer that writes to a file descriptor in blocks of 64 KiB and remembers the first
// write error (std::ostream only knows that one failed). Nothing reaches the descriptor before
// the block is full or the stream is flushed, so a writer that fails early can Discard() what
// it wrote and leave the descriptor untouched. Opening and closing the descriptor are the
// caller's.
#pragma once

#include <streambuf>
#include <system_error>
#include <vector>

namespace qm {

class DescriptorBuffer final : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor) : descriptor_(descriptor), buffer_(1 << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  ~DescriptorBuffer() override { sync(); }

  std::error_code error() const { return error_; }
  // Drops what is buffered and not yet written.
  void Discard() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Flush();

  int descriptor_;
  std::vector<char> buffer_;
  std::error_code error_;
};

}  // namespace qm
