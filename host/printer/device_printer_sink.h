// The printer stream written straight to a host file or device (--printer PATH). A file
// collects report after report, appended, as paper would; a device gets each report as it is
// written. Opened at a report's first byte and closed at its end.
#pragma once

#include <string>

#include "platform/printer_port.h"

namespace qm {

class DevicePrinterSink final : public PrinterSink {
 public:
  explicit DevicePrinterSink(std::string path) : path_(std::move(path)) {}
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

  std::string path_;
  int fd_ = -1;
  bool characterDevice_ = false;
};

}  // namespace qm
