// quillmark-printing.so: the printer sinks of host/printer/ with the libraries they link, loaded
// by the interactive program when it first prints (app/loaded_printer_sink.h).
#include "app/loaded_printer_sink.h"
#include "host/printer/printer_sinks.h"

extern "C" qm::PrinterSink* QuillmarkMakePrinterSink(const char* setting, bool raw,
                                                     qm::Host* host, qm::OutputGuard* guard) {
  return qm::MakePrinterSink(setting, raw ? qm::PrinterDocument::Raw : qm::PrinterDocument::Pdf,
                             host, guard)
      .release();
}

// The entry point has the type the program loads it as.
[[maybe_unused]] constexpr qm::LoadedPrinterSink::MakeSink kEntryPointType =
    &QuillmarkMakePrinterSink;
