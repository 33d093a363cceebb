// The printer sinks of the printing module (app/loaded_printing_module.h), which this sink
// loads when the program first prints and then passes everything on to. A module that cannot be
// loaded (missing, cut short, a library missing) is "Device unavailable" to the program, as a
// printer that cannot be reached is, with why as the failure's detail (and LoadFailure()), for
// main() to write once the terminal is given back.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/output_guard.h"
#include "platform/printer_port.h"

namespace qm {

class LoadedPrinterSink final : public PrinterSink {
 public:
  // As MakePrinterSink (host/printer/printer_sinks.h) takes them; nothing is loaded yet.
  LoadedPrinterSink(std::string setting, bool raw, Host* host, OutputGuard* guard)
      : setting_(std::move(setting)), raw_(raw), host_(host), guard_(guard) {}
  ~LoadedPrinterSink() override;

  void Write(std::string_view bytes) override { Sink().Write(bytes); }
  void EndJob() override { Sink().EndJob(); }
  void AbandonJob() noexcept override {
    if (sink_) sink_->AbandonJob();
  }
  void EndRun() override {
    if (sink_) sink_->EndRun();  // nothing printed, nothing to finish
  }

  // Why the module could not be loaded: "" when it was, or was never needed.
  const std::string& LoadFailure() const { return loadFailure_; }

 private:
  PrinterSink& Sink();

  std::string setting_;
  bool raw_;
  Host* host_;
  OutputGuard* guard_;
  std::unique_ptr<PrinterSink> sink_;
  std::string loadFailure_;
};

}  // namespace qm
