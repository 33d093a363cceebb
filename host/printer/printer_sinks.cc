// Chooses the printer sink that a --printer setting names.
#include "host/printer/printer_sinks.h"

#include <strings.h>

#include "host/printer/cups_printer_sink.h"
#include "host/printer/device_printer_sink.h"

namespace qm {

// Turns a setting's text into a sink: a slash or a PDF name leads to a file or device, anything
// else to CUPS.
bool NamesPdfFile(const std::string& setting) {
  constexpr size_t kSuffix = 4;  // ".pdf"
  // The comparison is strict, so a bare ".pdf" (4 characters, not more than 4) is not a PDF name
  // and goes to CUPS.
  return setting.size() > kSuffix &&
         ::strcasecmp(setting.c_str() + setting.size() - kSuffix, ".pdf") == 0;
}

std::unique_ptr<PrinterSink> MakePrinterSink(const std::string& setting, PrinterDocument document,
                                             Host* host, OutputGuard* guard) {
  if (setting.find('/') != std::string::npos || NamesPdfFile(setting)) {
    return std::make_unique<DevicePrinterSink>(
        setting, host, NamesPdfFile(setting) ? document : PrinterDocument::Raw, guard);
  }
  return MakeCupsPrinterSink(setting, document, host);
}

}  // namespace qm
