// The printer stream written straight to a host file or device (--printer PATH). A file
// collects report after report, appended, as paper would; a device gets each report as it is
// written. Opened at a report's first byte and closed at its end.
//
// Or, for a PDF file, the run's reports as one PDF document (pdf_report.h) on the system's
// paper: at each report's end its pages are drawn, once, and join those of the reports before
// (joined_pdf.h), and the whole document goes into a new file (host/common/replacing_file.h)
// that replaces the one there only once it is complete. So the file is whole after every
// report and holds every report of the run so far. A device or FIFO named *.pdf, which cannot
// be written again, gets the document written to it at the run's end.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "host/common/replacing_file.h"
#include "host/printer/joined_pdf.h"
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
  // PDF that cannot be made; its detail names the file ("cannot print to /dev/full: Out of
  // paper"). A PDF file's failures come at a report's first byte or its end.
  void Write(std::string_view bytes) override;
  void EndJob() override;
  void AbandonJob() noexcept override;
  // A device named *.pdf: writes the run's finished reports to it. A file has them already.
  void EndRun() override;

 private:
  using Clock = std::chrono::steady_clock;

  [[noreturn]] void Fail(int error);
  // A PDF that cannot be made (out of memory): "Device fault".
  [[noreturn]] void FailDocument();
  // Drops the job and throws the message, its detail naming the file and the reason.
  [[noreturn]] void FailWith(const std::string& message, const std::string& reason);
  void Open(Clock::time_point deadline);
  // A PDF file's report: the new file, or nothing yet for a device or FIFO.
  void OpenPdf();
  // The report just finished joins the document, which goes into the new file.
  void EndPdfReport();
  // Waits one step (or until the descriptor takes data, when it is given) and lets the host
  // see any signal; "Device timeout" once the deadline has passed.
  void WaitStep(Clock::time_point deadline, int descriptor);
  void WriteAll(std::string_view bytes);
  // Writes to a regular file, which never waits.
  void WriteFile(int descriptor, std::string_view bytes);
  void Close();
  // Makes a document through make, its bytes to write, which may throw; a document that cannot
  // be made is "Device fault".
  void MakePdf(const std::function<bool(const PdfWriter&)>& make,
               const std::function<void(std::string_view)>& write);
  // Draws the report being written, its document to write, as MakePdf.
  void DrawPdf(const std::function<void(std::string_view)>& write);
  // The joined document to write, as MakePdf.
  void WritePdf(const std::function<void(std::string_view)>& write);
  bool IsJobOpen() const { return fd_ >= 0 || pdfJob_; }

  std::string path_;
  Host* host_ = nullptr;
  PrinterDocument document_;
  OutputGuard* guard_ = nullptr;
  std::chrono::milliseconds noProgressTimeout_;
  int fd_ = -1;
  bool characterDevice_ = false;
  // A PDF file: the report being written and its new file (none for a device), and the
  // reports finished so far.
  bool pdfJob_ = false;
  bool pdfDevice_ = false;  // the *.pdf is a device or FIFO
  std::string report_;
  std::unique_ptr<ReplacingFile> pdfFile_;
  JoinedPdf finishedReports_;
};

}  // namespace qm
