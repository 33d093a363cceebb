// The reports of a run as one PDF document, for a PDF printer file that must be whole after
// every report. Each report's own document (pdf_report.h) is read once and its pages join
// those of the reports before it; the whole document is then written out as often as asked,
// without drawing any report again. The pages keep their report's drawing byte for byte: their
// content streams and fonts are copied as they are, never decoded or compressed again. The
// joining is qpdf's; what the document is written to is the caller's. Each report's bytes are
// kept for the run (qpdf reads their streams again at each writing).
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

  // Adds the pages of one report's document after those added before. False when the document
  // cannot be read (nothing is added then) or its pages cannot be copied (out of memory). The
  // first document is kept as it is and read only once a second one joins it, so a first one
  // that is no PDF is found then.
  bool Add(std::string document);
  bool empty() const;
  // The pages so far; 0 when the first document cannot be read.
  int pages();

  // Writes the whole document so far, in one piece: the first document's bytes as they are
  // while it is alone. False when qpdf fails or write does.
  bool Write(const PdfWriter& write);

 private:
  // Reads the first document, once.
  bool ReadFirst();

  struct Documents;
  std::unique_ptr<Documents> documents_;
  int pages_ = 0;
};

}  // namespace qm
