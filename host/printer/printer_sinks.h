// The printer sinks behind the emulated printer port.
#pragma once

#include <memory>
#include <string>

#include "platform/printer_port.h"

namespace qm {

// The sink a --printer setting names: empty for the CUPS default destination, a value with a
// "/" for a file or device (appended to, as paper would collect reports), anything else for the
// CUPS queue of that name.
std::unique_ptr<PrinterSink> MakePrinterSink(const std::string& setting);

}  // namespace qm
