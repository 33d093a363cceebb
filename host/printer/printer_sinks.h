// The printer sinks behind the emulated printer port.
#pragma once

#include <memory>
#include <string>

#include "host/printer/printer_document.h"
#include "host/printer/printer_files.h"
#include "platform/output_guard.h"
#include "platform/printer_port.h"

namespace qm {

// The sink a --printer setting names: empty for the CUPS default destination, a value with a
// "/" or naming a PDF file for a file or device (appended to, as paper would collect reports),
// anything else for the CUPS queue of that name. Every wait for a printer (a device that takes
// no data, a CUPS job being printed) sleeps through host (when given), so that an ending signal
// or a hang-up of the terminal ends the run at once; a device that takes nothing for 30 s is
// "Device timeout".
// A file or device that guard (when given) keeps from writing is "Permission denied", and is
// left as it was. Pdf is the document for a CUPS queue and a PDF file; any other file or
// device gets the bytes unchanged.
std::unique_ptr<PrinterSink> MakePrinterSink(const std::string& setting,
                                             PrinterDocument document = PrinterDocument::Pdf,
                                             Host* host = nullptr, OutputGuard* guard = nullptr);

}  // namespace qm
