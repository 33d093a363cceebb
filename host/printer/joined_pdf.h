// The reports of a run as one PDF document, for a PDF printer file that must be whole after
// every report. Each report's own document (pdf_report.h) is drawn once and its pages join
// those of the reports before it; the whole document is then written out as often as asked,
// without drawing any report again. The pages keep their report's drawing byte for byte: their
// content streams and fonts are copied as they are, never decoded or compressed again. The
// joining is qpdf's; what the document is written to is the caller's. Between reports only the
// joined document's bytes are kept.
#pragma once

#include <memory>
#include <string>

#include "host/printer/pdf_report.h"

namespace qm {

class JoinedPdf {
 public:
  JoinedPdf();
  ~JoinedPdf();
  JoinedPdf(const JoinedPdf&) = delete;
  JoinedPdf& operator=(const JoinedPdf&) = delete;

  // Adds the pages of one report's document after those added before. False, with nothing
  // added, when either document cannot be read or joining them fails (out of memory). The
  // first document is kept as it is, so a first one that is no PDF is found when the next
  // one joins it.
  bool Add(std::string document);
  bool empty() const;
  // The pages so far; 0 when the document cannot be read.
  int pages() const;

  // Writes the whole document so far, in one piece: while there is one report, its document as
  // it was drawn. False when write fails.
  bool Write(const PdfWriter& write);

 private:
  struct Documents;
  std::unique_ptr<Documents> documents_;
};

}  // namespace qm
