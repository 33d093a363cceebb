// The sink made by the printing module on the first byte printed.
#include "app/loaded_printer_sink.h"

#include "app/loaded_printing_module.h"
#include "host/printer/printer_files.h"
#include "platform/run_error.h"

namespace qm {

LoadedPrinterSink::~LoadedPrinterSink() {
  sink_.reset();  // its code is in the module, which stays loaded to the end of the program
}

PrinterSink& LoadedPrinterSink::Sink() {
  if (sink_) return *sink_;
  if (loadFailure_.empty()) {
    std::string error;
    // A printer file needs no CUPS client.
    const bool file = NamesPrinterFile(setting_);
    const auto make = reinterpret_cast<MakePrinterSinkEntry>(
        PrintingModuleEntry(file ? kPrintingModule : kCupsModule,
                            file ? kMakeFilePrinterSinkEntry : kMakeQueuePrinterSinkEntry, error));
    if (make != nullptr) sink_.reset(make(setting_.c_str(), raw_, host_, guard_));
    if (sink_) return *sink_;
    loadFailure_ = "cannot print: " + error;
  }
  throw RunError("Device unavailable", loadFailure_);
}

}  // namespace qm
