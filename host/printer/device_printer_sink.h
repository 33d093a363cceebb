// The printer stream written straight to a host file or device (--printer PATH). A file
// collects report after report, appended, as paper would; a device gets each report as it is
// written. Opened at a report's first byte and closed at its end.
#pragma once

#include <string>

#include "platform/printer_port.h"

namespace qm {

class DevicePrinterSink final : public PrinterSink {
 public:
  // A device that takes no data keeps an open or a write waiting; each signal that interrupts
  // the wait is passed to host->OnWork() (when host is given), which may end the run by
  // throwing, before the wait goes on.
  explicit DevicePrinterSink(std::string path, Host* host = nullptr)
      : path_(std::move(path)), host_(host) {}
  ~DevicePrinterSink() override { AbandonJob(); }
  DevicePrinterSink(const DevicePrinterSink&) = delete;
  DevicePrinterSink& operator=(const DevicePrinterSink&) = delete;

  // Throws RunError with the message of the failing open or write: "Disk full", "Permission
  // denied", "Path not found", "Device I/O error", ..., and "Out of paper" for a character
  // device that reports ENOSPC, as the Linux printer drivers do when the paper runs out.
  void Write(std::string_view bytes) override;
  void EndJob() override;
  void AbandonJob() noexcept override;

 private:
  [[noreturn]] void Fail(int error);

  // Lets the host see a signal that interrupted a wait.
  void Interrupted();

  std::string path_;
  Host* host_ = nullptr;
  int fd_ = -1;
  bool characterDevice_ = false;
};

}  // namespace qm
