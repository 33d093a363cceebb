// Writing an export beside its destination and renaming it into place.
#include "commands/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "commands/command_support.h"
#include "platform/dos_messages.h"
#include "platform/host_file_system.h"

namespace qm {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

}  // namespace

bool DescriptorBuffer::Flush() {
  const char* at = pbase();
  while (at < pptr()) {
    const ssize_t written = ::write(descriptor_, at, static_cast<size_t>(pptr() - at));
    if (written < 0) {
      if (errno == EINTR) continue;
      if (!error_) error_ = LastError();
      return false;
    }
    at += written;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!Flush()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int DescriptorBuffer::sync() { return Flush() ? 0 : -1; }

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  struct stat status {};
  const bool exists = ::stat(path_.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) Fail(LastError());
  } else {
    // Beside the file itself, so that the rename replaces it and not a link to it.
    std::string target = path_;
    if (exists) {
      if (char* resolved = ::realpath(path_.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
      }
    }
    std::string pattern = target + ".XXXXXX";
    descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor_ < 0) Fail(LastError());
    temporaryPath_ = pattern;
    target_ = target;
    // mkstemp makes the file readable by its owner alone: an export is an ordinary file, or
    // keeps the permissions of the one it replaces.
    mode_t mode = status.st_mode & 07777;
    if (!exists) {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::fchmod(descriptor_, mode);
  }
  buffer_ = new DescriptorBuffer(descriptor_);
  stream_.rdbuf(buffer_);
}

OutputFile::~OutputFile() {
  stream_.rdbuf(nullptr);
  delete buffer_;
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!committed_ && !temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

void OutputFile::Fail(std::error_code error) {
  // A missing directory on the way is ENOENT here; the program says "Path not found" for it.
  std::string_view message = error == std::errc::no_such_file_or_directory
                                 ? "Path not found"
                                 : DosMessageFor(error);
  throw CommandFailure(path_ + ": " + std::string(message));
}

void OutputFile::Commit() {
  stream_.flush();
  if (buffer_->error()) Fail(buffer_->error());
  if (!stream_) Fail(std::make_error_code(std::errc::io_error));
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0) Fail(LastError());
  if (!temporaryPath_.empty() && std::rename(temporaryPath_.c_str(), target_.c_str()) != 0) {
    Fail(LastError());
  }
  committed_ = true;
}

}  // namespace qm
