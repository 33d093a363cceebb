// Chooses the printer sink that a --printer setting names.
#include "host/printer/printer_sinks.h"

#include "host/printer/cups_printer_sink.h"
#include "host/printer/device_printer_sink.h"

namespace qm {

std::unique_ptr<PrinterSink> MakePrinterSink(const std::string& setting) {
  if (setting.find('/') != std::string::npos) {
    return std::make_unique<DevicePrinterSink>(setting);
  }
  return MakeCupsPrinterSink(setting);
}

}  // namespace qm
