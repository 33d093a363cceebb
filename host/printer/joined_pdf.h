// The reports of a run as one PDF document, for a PDF printer file that must be whole after
// every report. Each report's own document (pdf_report.h) is read once and its pages join
// those of the reports before it; the whole document is then written out as often as asked,
// without drawing any report again. The pages keep their report's drawing byte for byte: their
// content streams and fonts are copied as they are, never decoded or compressed again. The
// joining is qpdf's; what the document is written to is the caller's.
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
  // cannot be read (nothing is added then) or its pages cannot be copied (out of memory).
  bool Add(std::string document);
  bool empty() const { return pages_ == 0; }
  int pages() const { return pages_; }

  // Writes the whole document so far. False when qpdf fails or write does (the rest of the
  // document is then not offered to write).
  bool Write(const PdfWriter& write);

 private:
  struct Documents;
  std::unique_ptr<Documents> documents_;
  int pages_ = 0;
};

}  // namespace qm
