// quillmark-printing.so: the printer sinks of host/printer/ with the libraries they link, loaded
// by a program when it first prints (app/loaded_printing_module.h).
#include "app/loaded_printing_module.h"
#include "host/printer/cups_printer_sink.h"
#include "host/printer/printer_sinks.h"

extern "C" qm::PrinterSink* QuillmarkMakePrinterSink(const char* setting, bool raw, qm::Host* host,
                                                     qm::OutputGuard* guard) {
  return qm::MakePrinterSink(setting, raw ? qm::PrinterDocument::Raw : qm::PrinterDocument::Pdf,
                             host, guard)
      .release();
}

extern "C" void QuillmarkPrintPdfDocument(const std::string& queue, const std::string& title,
                                          const std::function<std::string(qm::PaperSize)>& render,
                                          const qm::PrintServerNotice& notice) {
  qm::PrintPdfDocument(queue, title, render, notice);
}

// The entry points have the types the programs load them as.
[[maybe_unused]] constexpr qm::MakePrinterSinkEntry kMakePrinterSinkType =
    &QuillmarkMakePrinterSink;
[[maybe_unused]] constexpr qm::PrintPdfDocumentEntry kPrintPdfDocumentType =
    &QuillmarkPrintPdfDocument;
