// The printer sinks behind the emulated printer port.
#pragma once

#include <memory>
#include <string>

#include "platform/printer_port.h"

namespace qm {

// The sink a --printer setting names: empty for the CUPS default destination, a value with a
// "/" for a file or device (appended to, as paper would collect reports), anything else for the
// CUPS queue of that name. A file or device sink that waits for its device lets host (when
// given) look at signals at every step, so that an ending signal ends the run even while the
// printer takes no data; one that takes nothing for 30 s is "Device timeout".
std::unique_ptr<PrinterSink> MakePrinterSink(const std::string& setting, Host* host = nullptr);

}  // namespace qm
