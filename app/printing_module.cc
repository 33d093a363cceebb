// quillmark-printing.so: the printer sinks of host/printer/ with the libraries they link, loaded
// by the interactive program when it first prints (app/loaded_printer_sink.h).
#include "app/loaded_printer_sink.h"
#include "host/common/replacing_file.h"
#include "host/printer/printer_sinks.h"

extern "C" qm::PrinterSink* QuillmarkMakePrinterSink(const char* setting, bool raw, qm::Host* host,
                                                     qm::OutputGuard* guard) {
  return qm::MakePrinterSink(setting, raw ? qm::PrinterDocument::Raw : qm::PrinterDocument::Pdf,
                             host, guard)
      .release();
}

// The PDF file's new file, should an ending signal come while it has a name of its own.
extern "C" void QuillmarkRemoveUnfinishedFiles() noexcept { qm::RemoveUnfinishedFiles(); }

// The entry points have the types the program loads them as.
[[maybe_unused]] constexpr qm::LoadedPrinterSink::MakeSink kEntryPointType =
    &QuillmarkMakePrinterSink;
[[maybe_unused]] constexpr qm::LoadedPrinterSink::RemoveFiles kRemoveFilesEntryPointType =
    &QuillmarkRemoveUnfinishedFiles;
