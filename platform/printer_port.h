// The printer on the first printer port: a byte stream passed on unchanged (form feed 12 and
// DC2 18 included) to a sink that the host chooses. A report is one job: it starts with the
// first byte written and ends when the program says the report is done.
#pragma once

#include <string_view>

#include "platform/host.h"

namespace qm {

// Where the printer's bytes go. Abstract so tests capture them; the real ones send a raw job to
// CUPS or write to a file or device (host/). Failures throw RunError with the printer message
// ("Device unavailable", "Out of paper", "Device timeout", "Device fault", or a file message).
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  // The report is complete: finish the job.
  virtual void EndJob() = 0;
  // The run is ending with a job unfinished: drop what can be dropped. Must not throw.
  virtual void AbandonJob() noexcept {}
  // The run is over: finish what the sink keeps for its end (the one document of a PDF file).
  virtual void EndRun() {}
};

class PrinterPort {
 public:
  PrinterPort(PrinterSink& sink, Host& host) : sink_(sink), host_(host) {}

  void Write(std::string_view bytes) {
    host_.OnWork();
    sink_.Write(bytes);
  }
  void EndJob() { sink_.EndJob(); }
  void AbandonJob() noexcept { sink_.AbandonJob(); }
  void EndRun() { sink_.EndRun(); }

 private:
  PrinterSink& sink_;
  Host& host_;
};

}  // namespace qm
