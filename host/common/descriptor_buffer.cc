// Writing a stream's blocks to a descriptor, through interruptions, until done or failed.
#include "host/common/descriptor_buffer.h"

#include <unistd.h>

#include <cerrno>

namespace qm {

// Writes the buffered bytes in order, carrying on after a short or interrupted write, and empties
// the buffer only once all are written; overflow and sync both rely on it.
bool DescriptorBuffer::Flush() {
  const char* at = pbase();
  while (at < pptr()) {
    const ssize_t written = ::write(descriptor_, at, static_cast<size_t>(pptr() - at));
    if (written < 0) {
      if (errno == EINTR) continue;
      if (!error_) error_ = {errno, std::generic_category()};
      return false;
    }
    at += written;
  }
  Discard();
  return true;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!Flush()) return traits_type::eof();
  // The flush has made room for c; an eof argument asks for the flush alone.
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int DescriptorBuffer::sync() { return Flush() ? 0 : -1; }

}  // namespace qm
