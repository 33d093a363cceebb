// quillmark-cups.so: the CUPS printer sink and the CUPS client it links, loaded by the
// interactive program and the wall calendar when they first print on a queue
// (app/loaded_printing_module.h).
#include "app/loaded_printing_module.h"
#include "host/printer/cups_printer_sink.h"

extern "C" qm::PrinterSink* QuillmarkMakeQueuePrinterSink(const char* setting, bool raw,
                                                          qm::Host* host,
                                                          qm::OutputGuard* /*guard*/) {
  return qm::MakeCupsPrinterSink(setting, raw ? qm::PrinterDocument::Raw : qm::PrinterDocument::Pdf,
                                 host)
      .release();
}

extern "C" void QuillmarkPrintPdfDocument(const std::string& queue, const std::string& title,
                                          const std::function<std::string(qm::PaperSize)>& render,
                                          const qm::PrintServerNotice& notice) {
  qm::PrintPdfDocument(queue, title, render, notice);
}

// The entry points have the types the programs load them as.
[[maybe_unused]] constexpr qm::MakePrinterSinkEntry kMakeQueuePrinterSinkType =
    &QuillmarkMakeQueuePrinterSink;
[[maybe_unused]] constexpr qm::PrintPdfDocumentEntry kPrintPdfDocumentType =
    &QuillmarkPrintPdfDocument;
