// What a printer gets of each report: the one choice that every printer sink makes alike.
#pragma once

namespace qm {

enum class PrinterDocument {
  Pdf,  // a PDF of the report (pdf_report.h): for a CUPS queue, or a file named *.pdf
  Raw,  // the report's bytes unchanged (--printer-raw, and any other file or device)
};

}  // namespace qm
