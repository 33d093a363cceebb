// The --printer settings that name a file or device, and their sink, which prints without the
// CUPS client (printer_sinks.h chooses between the two).
#pragma once

#include <strings.h>

#include <memory>
#include <string>

#include "host/printer/printer_document.h"
#include "platform/host.h"
#include "platform/output_guard.h"
#include "platform/printer_port.h"

namespace qm {

// Whether a --printer setting names a PDF file: it ends in ".pdf", in any letter case. Inline,
// as are the rules below, so that a program that chooses its printing module by them links
// nothing of this library.
inline bool NamesPdfFile(const std::string& setting) {
  constexpr size_t kSuffix = 4;  // ".pdf"
  return setting.size() > kSuffix &&
         ::strcasecmp(setting.c_str() + setting.size() - kSuffix, ".pdf") == 0;
}

// Whether a --printer setting names a file or device rather than a CUPS queue: it holds a "/"
// or names a PDF file.
inline bool NamesPrinterFile(const std::string& setting) {
  return setting.find('/') != std::string::npos || NamesPdfFile(setting);
}

// The sink of such a setting (device_printer_sink.h): the PDF of the reports for a PDF file
// when document is Pdf, the bytes unchanged otherwise.
std::unique_ptr<PrinterSink> MakeFilePrinterSink(const std::string& setting,
                                                 PrinterDocument document, Host* host,
                                                 OutputGuard* guard);

}  // namespace qm
