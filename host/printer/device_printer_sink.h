// The printer stream written straight to a host file or device (--printer PATH). A file
// collects report after report, appended, as paper would; a device gets each report as it is
// written. Opened at a report's first byte and closed at its end.
#pragma once

#include <chrono>
#include <string>

#include "platform/printer_port.h"

namespace qm {

class DevicePrinterSink final : public PrinterSink {
 public:
  // How long the device may take nothing (a FIFO that nobody reads, a full pipe, a printer that
  // stops taking data) before the run ends with "Device timeout".
  static constexpr std::chrono::milliseconds kNoProgressTimeout = std::chrono::seconds(30);

  // The open and the writes never block: while the device takes nothing the sink waits in
  // short steps, passing each to host->OnWork() (when host is given), which may end the run by
  // throwing, so that an ending signal ends it at once.
  explicit DevicePrinterSink(std::string path, Host* host = nullptr,
                             std::chrono::milliseconds noProgressTimeout = kNoProgressTimeout)
      : path_(std::move(path)), host_(host), noProgressTimeout_(noProgressTimeout) {}
  ~DevicePrinterSink() override { AbandonJob(); }
  DevicePrinterSink(const DevicePrinterSink&) = delete;
  DevicePrinterSink& operator=(const DevicePrinterSink&) = delete;

  // Throws RunError with the message of the failing open or write: "Disk full", "Permission
  // denied", "Path not found", "Device I/O error", ..., "Out of paper" for a character device
  // that reports ENOSPC, as the Linux printer drivers do when the paper runs out, and "Device
  // timeout" when the device has taken nothing for noProgressTimeout.
  void Write(std::string_view bytes) override;
  void EndJob() override;
  void AbandonJob() noexcept override;

 private:
  using Clock = std::chrono::steady_clock;

  [[noreturn]] void Fail(int error);
  void Open(Clock::time_point deadline);
  // Waits one step (or until the descriptor takes data, when it is given) and lets the host
  // see any signal; "Device timeout" once the deadline has passed.
  void WaitStep(Clock::time_point deadline, int descriptor);

  std::string path_;
  Host* host_ = nullptr;
  std::chrono::milliseconds noProgressTimeout_;
  int fd_ = -1;
  bool characterDevice_ = false;
};

}  // namespace qm
