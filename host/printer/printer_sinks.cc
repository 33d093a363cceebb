// Chooses the printer sink that a --printer setting names.
#include "host/printer/printer_sinks.h"

#include "host/printer/cups_printer_sink.h"

namespace qm {

std::unique_ptr<PrinterSink> MakePrinterSink(const std::string& setting, PrinterDocument document,
                                             Host* host, OutputGuard* guard) {
  if (NamesPrinterFile(setting)) return MakeFilePrinterSink(setting, document, host, guard);
  return MakeCupsPrinterSink(setting, document, host);
}

}  // namespace qm
