// The printer sink of a file or device.
#include "host/printer/printer_files.h"

#include "host/printer/device_printer_sink.h"

namespace qm {

std::unique_ptr<PrinterSink> MakeFilePrinterSink(const std::string& setting,
                                                 PrinterDocument document, Host* host,
                                                 OutputGuard* guard) {
  return std::make_unique<DevicePrinterSink>(
      setting, host, NamesPdfFile(setting) ? document : PrinterDocument::Raw, guard);
}

}  // namespace qm
