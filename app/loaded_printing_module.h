// The printing modules, in the program's own directory: the printer sinks with the libraries
// they bring, which take longer to load than the rest of a program and are needed only by a
// run that prints. A program loads one with dlopen(3) when it first prints and keeps it to its
// end:
//   quillmark-printing.so  (app/printing_module.cc) a printer file or device, the bytes or a PDF
//                          drawn with cairo and fontconfig
//   quillmark-cups.so      (app/cups_module.cc) a CUPS queue, which brings the CUPS client with
//                          its TLS, Kerberos, Avahi and D-Bus as well
//
// A module carries no copy of the platform and host-common code it uses: a program that loads
// it exports its own (ENABLE_EXPORTS, linked whole), and the module's references bind to them.
// So what lives there, such as the list of unfinished files that a signal handler removes, is
// one on both sides of the dlopen line.
#pragma once

#include <functional>
#include <string>

#include "host/printer/cups_printer_sink.h"
#include "host/printer/paper_size.h"
#include "platform/host.h"
#include "platform/output_guard.h"
#include "platform/printer_port.h"

namespace qm {

inline constexpr const char* kPrintingModule = "quillmark-printing.so";
inline constexpr const char* kCupsModule = "quillmark-cups.so";

// The modules' entry points, with the types they are loaded as.
// A new sink for a --printer setting, as MakePrinterSink (host/printer/printer_sinks.h) makes
// it: quillmark-printing.so's for a file or device, quillmark-cups.so's for a queue.
using MakePrinterSinkEntry = PrinterSink* (*)(const char* setting, bool raw, Host* host,
                                              OutputGuard* guard);
inline constexpr const char* kMakeFilePrinterSinkEntry = "QuillmarkMakeFilePrinterSink";
inline constexpr const char* kMakeQueuePrinterSinkEntry = "QuillmarkMakeQueuePrinterSink";
// quillmark-cups.so's: a PDF document printed on a queue, as PrintPdfDocument
// (host/printer/cups_printer_sink.h).
using PrintPdfDocumentEntry = void (*)(const std::string& queue, const std::string& title,
                                       const std::function<std::string(PaperSize)>& render,
                                       const PrintServerNotice& notice);
inline constexpr const char* kPrintPdfDocumentEntry = "QuillmarkPrintPdfDocument";

// The entry point name of module, loaded on the first call; null with a one-line reason when the
// module is missing, cut short, cannot be loaded or lacks it. A module that failed to load is
// not tried again.
void* PrintingModuleEntry(const char* module, const char* name, std::string& error);

}  // namespace qm
