// The file or device printer sink: plain POSIX open, write and close, with errno turned into the
// run-time messages of the DOS file services. Nothing here blocks: a device that takes nothing
// is waited for in steps of kWaitStep, each a chance for the host to end the run.
#include "host/printer/device_printer_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

#include "host/printer/paper_size.h"
#include "host/printer/pdf_report.h"
#include "host/printer/sigpipe_guard.h"
#include "platform/dos_messages.h"
#include "platform/run_error.h"

namespace qm {

namespace {

// The longest a wait for the device goes without a look at the host's signals.
constexpr std::chrono::milliseconds kWaitStep{100};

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

void DevicePrinterSink::WaitStep(Clock::time_point deadline, int descriptor) {
  const auto now = Clock::now();
  if (now >= deadline) Fail(ETIMEDOUT);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
  const int wait = static_cast<int>(std::min(left, kWaitStep).count());
  pollfd watch{descriptor, POLLOUT, 0};
  // Returns early for room on the device, a signal (EINTR) or an error, which the next write
  // reports.
  ::poll(&watch, descriptor >= 0 ? 1 : 0, wait);
  if (host_ != nullptr) host_->OnWork();
}

// A PDF file is opened without truncating it, so that a report abandoned before its end leaves
// the file as it was; WritePdf cuts it when the new document is written.
void DevicePrinterSink::Open(Clock::time_point deadline) {
  // Asked at every report, as the program may have chosen another database since the last.
  if (guard_ != nullptr && guard_->Guards(path_)) Fail(EACCES);
  const int append = document_ == PrinterDocument::Raw ? O_APPEND : 0;
  for (;;) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | append | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                 0666);
    if (fd_ >= 0) break;
    struct stat status {};
    if (errno == EINTR) {
      if (host_ != nullptr) host_->OnWork();
    } else if (errno == ENXIO && ::stat(path_.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
      WaitStep(deadline, -1);  // nothing reads the FIFO yet
    } else {
      Fail(errno);
    }
  }
  if (guard_ != nullptr && guard_->GuardsOpenFile(fd_)) Fail(EACCES);  // a link since the look
  struct stat status {};
  characterDevice_ = ::fstat(fd_, &status) == 0 && S_ISCHR(status.st_mode);
}

void DevicePrinterSink::Write(std::string_view bytes) {
  SigpipeGuard guard;
  if (fd_ < 0) Open(Clock::now() + noProgressTimeout_);
  if (document_ == PrinterDocument::Pdf) {
    report_.append(bytes);
  } else {
    WriteAll(bytes);
  }
}

void DevicePrinterSink::WriteAll(std::string_view bytes) {
  auto deadline = Clock::now() + noProgressTimeout_;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
      deadline = Clock::now() + noProgressTimeout_;
    } else if (written < 0 && errno == EINTR) {
      if (host_ != nullptr) host_->OnWork();
    } else if (written == 0 || errno == EAGAIN) {
      WaitStep(deadline, fd_);  // the device takes nothing now
    } else {
      Fail(errno);
    }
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

void DevicePrinterSink::EndJob() {
  if (fd_ < 0) return;
  if (document_ == PrinterDocument::Pdf) {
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
