// The printer stream written straight to a host file or device (--printer PATH). A file
// collects report after report, appended, as paper would; a device gets each report as it is
// written. Opened at a report's first byte and closed at its end.
//
// Or, for a PDF file, the run's reports as one PDF document (pdf_report.h) on the system's
// paper, each report's pages drawn once: the finished reports are kept until the run ends, then
// drawn into a new file (host/common/replacing_file.h) that replaces a file there before only
// once it is complete. A device or FIFO named *.pdf gets the document written to it at the
// run's end.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "host/common/replacing_file.h"
#include "host/printer/printer_document.h"
#include "platform/output_guard.h"
#include "platform/printer_port.h"

namespace qm {

class DevicePrinterSink final : public PrinterSink {
 public:
  // How long the device may take nothing (a FIFO that nobody reads, a full pipe, a printer that
  // stops taking data) before the run ends with "Device timeout".
  static constexpr std::chrono::milliseconds kNoProgressTimeout = std::chrono::seconds(30);

  // The open and the writes never block: while the device takes nothing the sink sleeps in
  // short steps through host->WaitForDevice() (when host is given; else it polls and calls
  // host->OnWork()), which may end the run by throwing, so that an ending signal or a hang-up
  // ends it at once. A path that guard (when given) keeps
  // from writing is "Permission denied" at every report's first byte, before anything changes.
  explicit DevicePrinterSink(std::string path, Host* host = nullptr,
                             PrinterDocument document = PrinterDocument::Raw,
                             OutputGuard* guard = nullptr,
                             std::chrono::milliseconds noProgressTimeout = kNoProgressTimeout)
      : path_(std::move(path)),
        host_(host),
        document_(document),
        guard_(guard),
        noProgressTimeout_(noProgressTimeout) {}
  ~DevicePrinterSink() override { AbandonJob(); }
  DevicePrinterSink(const DevicePrinterSink&) = delete;
  DevicePrinterSink& operator=(const DevicePrinterSink&) = delete;

  // Throws RunError with the message of the failing open or write: "Disk full", "Permission
  // denied", "Path not found", "Device I/O error", ..., "Out of paper" for a character device
  // that reports ENOSPC, as the Linux printer drivers do when the paper runs out, "Device
  // timeout" when the device has taken nothing for noProgressTimeout, and "Device fault" for a
  // PDF that cannot be made.
  void Write(std::string_view bytes) override;
  void EndJob() override;
  void AbandonJob() noexcept override;
  // A PDF file: draws the run's finished reports into it. Nothing to draw leaves the file as
  // it was.
  void EndRun() override;

 private:
  using Clock = std::chrono::steady_clock;

  [[noreturn]] void Fail(int error);
  void Open(Clock::time_point deadline);
  // A PDF file's first report: the new file, or nothing yet for a device or FIFO.
  void OpenPdf();
  // Waits one step (or until the descriptor takes data, when it is given) and lets the host
  // see any signal; "Device timeout" once the deadline has passed.
  void WaitStep(Clock::time_point deadline, int descriptor);
  void WriteAll(std::string_view bytes);
  // Writes to a regular file, which never waits.
  void WriteFile(int descriptor, std::string_view bytes);
  void Close();
  void WritePdf(std::string_view reports, const std::function<void(std::string_view)>& write);
  bool IsJobOpen() const { return fd_ >= 0 || pdfJob_; }

  std::string path_;
  Host* host_ = nullptr;
  PrinterDocument document_;
  OutputGuard* guard_ = nullptr;
  std::chrono::milliseconds noProgressTimeout_;
  int fd_ = -1;
  bool characterDevice_ = false;
  // A PDF file: the new file (none for a device), the reports finished so far and the one
  // being written.
  std::unique_ptr<ReplacingFile> pdfFile_;
  bool pdfJob_ = false;
  std::string finishedReports_;
  std::string report_;
};

}  // namespace qm
