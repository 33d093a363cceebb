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
#include <exception>
#include <functional>
#include <string>
#include <system_error>

#include "host/printer/paper_size.h"
#include "host/printer/pdf_report.h"
#include "host/printer/sigpipe_guard.h"
#include "platform/dos_messages.h"
#include "platform/run_error.h"

namespace qm {

namespace {

// The longest a wait for the device sleeps before it looks at the clock (and, with a host that
// cannot sleep on its signals, at them).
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
  const std::string message = MessageFor(error, characterDevice_);
  FailWith(message, message);
}

void DevicePrinterSink::FailDocument() { FailWith("Device fault", "the PDF could not be made"); }

void DevicePrinterSink::FailWith(const std::string& message, const std::string& reason) {
  AbandonJob();
  throw RunError(message, "cannot print to " + path_ + ": " + reason);
}

void DevicePrinterSink::WaitStep(Clock::time_point deadline, int descriptor) {
  const auto now = Clock::now();
  if (now >= deadline) Fail(ETIMEDOUT);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
  const auto step = std::min(left, kWaitStep);
  if (host_ != nullptr && host_->WaitForDevice(descriptor, step)) return;
  const int wait = static_cast<int>(step.count());
  pollfd watch{descriptor, POLLOUT, 0};
  // Returns early for room on the device, a signal (EINTR) or an error, which the next write
  // reports.
  ::poll(&watch, descriptor >= 0 ? 1 : 0, wait);
  if (host_ != nullptr) host_->OnWork();
}

void DevicePrinterSink::Open(Clock::time_point deadline) {
  // Asked at every report, as the program may have chosen another database since the last.
  if (guard_ != nullptr && guard_->Guards(path_)) Fail(EACCES);
  for (;;) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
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

void DevicePrinterSink::OpenPdf() {
  if (guard_ != nullptr && guard_->Guards(path_)) Fail(EACCES);
  pdfJob_ = true;
  struct stat status {};
  pdfDevice_ = ::stat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
  if (pdfDevice_) return;
  std::error_code error;
  ReplacingFile::TargetCheck check;
  if (guard_ != nullptr) {
    check = [this](int directory, const std::string& directoryPath, const std::string& name) {
      return guard_->GuardsEntry(directory, directoryPath, name)
                 ? std::make_error_code(std::errc::permission_denied)
                 : std::error_code();
    };
  }
  pdfFile_ = ReplacingFile::Open(path_, error, ReplacingFile::NewFile::UnnamedFirst, check);
  if (!pdfFile_) Fail(error.value());
}

void DevicePrinterSink::EndPdfReport() {
  pdfJob_ = false;
  const std::unique_ptr<ReplacingFile> file = std::move(pdfFile_);
  std::string pdf;
  if (file && finishedReports_.empty()) {
    // The run's first report is drawn straight into the file, as it is made; its bytes are kept
    // for the next report to join.
    DrawPdf([&](std::string_view bytes) {
      WriteFile(file->descriptor(), bytes);
      pdf.append(bytes);
    });
    if (!finishedReports_.Add(std::move(pdf))) FailDocument();
  } else {
    DrawPdf([&pdf](std::string_view bytes) { pdf.append(bytes); });
    if (!finishedReports_.Add(std::move(pdf))) FailDocument();
    if (!file) return;  // a device: at the run's end
    WritePdf([&](std::string_view bytes) { WriteFile(file->descriptor(), bytes); });
  }
  // The program may have chosen another database since the report began: the new file takes
  // the name of none of its files (asked again through the directory at the commit).
  if (guard_ != nullptr && guard_->Guards(file->target())) Fail(EACCES);
  if (const std::error_code error = file->Commit()) Fail(error.value());
}

void DevicePrinterSink::Write(std::string_view bytes) {
  if (document_ == PrinterDocument::Pdf) {
    if (!pdfJob_) OpenPdf();
    report_.append(bytes);
    return;
  }
  SigpipeGuard guard;
  if (fd_ < 0) Open(Clock::now() + noProgressTimeout_);
  WriteAll(bytes);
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

// The document goes out as cairo or qpdf makes it. A failure (or the host ending the run while a
// device waits) is held until they have returned, and thrown then.
void DevicePrinterSink::MakePdf(const std::function<bool(const PdfWriter&)>& make,
                                const std::function<void(std::string_view)>& write) {
  std::exception_ptr failure;
  const bool made = make([&](std::string_view bytes) {
    try {
      write(bytes);
      return true;
    } catch (...) {
      failure = std::current_exception();
      return false;
    }
  });
  if (failure) std::rethrow_exception(failure);
  if (!made) FailDocument();
}

void DevicePrinterSink::DrawPdf(const std::function<void(std::string_view)>& write) {
  const std::string report = std::move(report_);  // a failure abandons the job meanwhile
  report_.clear();
  MakePdf([&](const PdfWriter& to) { return RenderReportPdf(report, SystemPaperSize(), to); },
          write);
}

void DevicePrinterSink::WritePdf(const std::function<void(std::string_view)>& write) {
  MakePdf([this](const PdfWriter& to) { return finishedReports_.Write(to); }, write);
}

void DevicePrinterSink::WriteFile(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      if (host_ != nullptr) host_->OnWork();
    } else {
      Fail(written == 0 ? ENOSPC : errno);  // EFBIG past a file size limit: "Disk full"
    }
  }
}

void DevicePrinterSink::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) Fail(errno);
}

void DevicePrinterSink::EndJob() {
  if (document_ == PrinterDocument::Pdf) {
    if (pdfJob_) EndPdfReport();
    return;
  }
  if (fd_ >= 0) Close();
}

void DevicePrinterSink::AbandonJob() noexcept {
  report_.clear();
  pdfJob_ = false;
  pdfFile_.reset();
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

void DevicePrinterSink::EndRun() {
  if (document_ != PrinterDocument::Pdf) return;
  AbandonJob();
  if (!pdfDevice_ || finishedReports_.empty()) return;
  pdfDevice_ = false;  // written once
  SigpipeGuard guard;
  Open(Clock::now() + noProgressTimeout_);
  WritePdf([this](std::string_view bytes) { WriteAll(bytes); });
  Close();
}

}  // namespace qm
