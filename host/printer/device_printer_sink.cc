// The file or device printer sink: plain POSIX open, write and close, with errno turned into the
// run-time messages of the DOS file services.
#include "host/printer/device_printer_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "host/printer/paper_size.h"
#include "host/printer/pdf_report.h"
#include "host/printer/sigpipe_guard.h"
#include "platform/dos_messages.h"
#include "platform/run_error.h"

namespace qm {

namespace {

// The one table of host errors is the DOS file services'; a printer adds two readings of its
// own. A missing directory on the way to a file that is created is a missing path, and a
// character device that is full is a printer out of paper: the Linux printer drivers report
// a paper-out as ENOSPC.
std::string MessageFor(int error, bool characterDevice) {
  if (characterDevice && error == ENOSPC) return "Out of paper";
  if (error == ENOENT) return "Path not found";
  return std::string(DosMessageFor(std::error_code(error, std::generic_category())));
}

}  // namespace

void DevicePrinterSink::Fail(int error) {
  const bool characterDevice = characterDevice_;
  AbandonJob();
  throw RunError(MessageFor(error, characterDevice));
}

void DevicePrinterSink::Interrupted() {
  if (host_ != nullptr) host_->OnWork();
}

// A PDF file is opened without truncating it, so that a report abandoned before its end leaves
// the file as it was; WritePdf cuts it when the new document is written.
void DevicePrinterSink::Open() {
  const int append = document_ == DeviceDocument::Bytes ? O_APPEND : 0;
  for (;;) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | append | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ >= 0 || errno != EINTR) break;
    Interrupted();
  }
  if (fd_ < 0) Fail(errno);
  struct stat status {};
  characterDevice_ = ::fstat(fd_, &status) == 0 && S_ISCHR(status.st_mode);
}

void DevicePrinterSink::Write(std::string_view bytes) {
  SigpipeGuard guard;
  if (fd_ < 0) Open();
  if (document_ == DeviceDocument::Pdf) {
    report_.append(bytes);
  } else {
    WriteAll(bytes);
  }
}

void DevicePrinterSink::WritePdf() {
  const std::string pdf = RenderReportPdf(finishedReports_ + report_, SystemPaperSize());
  if (pdf.empty()) {
    AbandonJob();
    throw RunError("Device fault");
  }
  struct stat status {};
  if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && ::ftruncate(fd_, 0) != 0) {
    Fail(errno);
  }
  WriteAll(pdf);
  finishedReports_ += report_;
  report_.clear();
}

void DevicePrinterSink::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno != EINTR) Fail(errno);
      Interrupted();
      continue;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void DevicePrinterSink::EndJob() {
  if (fd_ < 0) return;
  if (document_ == DeviceDocument::Pdf) {
    SigpipeGuard guard;
    WritePdf();
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) throw RunError(MessageFor(errno, characterDevice_));
}

void DevicePrinterSink::AbandonJob() noexcept {
  report_.clear();
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace qm
