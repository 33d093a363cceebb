// Chooses the printer sink that a --printer setting names.
#include "host/printer/printer_sinks.h"

#include <strings.h>

#include "host/printer/cups_printer_sink.h"
#include "host/printer/device_printer_sink.h"

namespace qm {

bool NamesPdfFile(const std::string& setting) {
  constexpr size_t kSuffix = 4;  // ".pdf"
  return setting.size() > kSuffix &&
         ::strcasecmp(setting.c_str() + setting.size() - kSuffix, ".pdf") == 0;
}

std::unique_ptr<PrinterSink> MakePrinterSink(const std::string& setting,
                                             PrinterDocument document, Host* host) {
  const bool raw = document == PrinterDocument::Raw;
  if (setting.find('/') != std::string::npos || NamesPdfFile(setting)) {
    return std::make_unique<DevicePrinterSink>(
        setting, host,
        !raw && NamesPdfFile(setting) ? DeviceDocument::Pdf : DeviceDocument::Bytes);
  }
  return MakeCupsPrinterSink(setting, raw ? CupsDocument::Raw : CupsDocument::Pdf);
}

}  // namespace qm
