// quillmark-printing.so: the printer sink of a file or device with the drawing libraries it
// links, loaded by the interactive program when it first prints on one
// (app/loaded_printing_module.h).
#include "app/loaded_printing_module.h"
#include "host/printer/printer_files.h"

extern "C" qm::PrinterSink* QuillmarkMakeFilePrinterSink(const char* setting, bool raw,
                                                         qm::Host* host, qm::OutputGuard* guard) {
  return qm::MakeFilePrinterSink(setting, raw ? qm::PrinterDocument::Raw : qm::PrinterDocument::Pdf,
                                 host, guard)
      .release();
}

// The entry point has the type the program loads it as.
[[maybe_unused]] constexpr qm::MakePrinterSinkEntry kMakeFilePrinterSinkType =
    &QuillmarkMakeFilePrinterSink;
