// The printer stream read as a character printer reads it, page by page: what each sheet of
// paper would hold. Drawing the pages is left to pdf_report.h.
//
// Line feed (10) starts the next line, carriage return (13) goes back to column 0 (what
// follows overwrites the line), form feed (12) starts the next page, each at column 0; DC2 (18)
// is left out; every other byte is a glyph, code 0 a blank. The empty page after the last form
// feed (the report's closing line end) is no page; a stream with nothing on it gives one blank
// page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// One printed page: its lines as code page 437 bytes, trailing blanks cut, trailing empty lines
// dropped.
using ReportPage = std::vector<std::string>;

// The pages of a stream one at a time, so that only one is held at once.
class ReportPageReader {
 public:
  explicit ReportPageReader(std::string_view stream) : stream_(stream) {}

  // The next page into page; false after the last.
  bool Next(ReportPage& page);

 private:
  std::string_view stream_;
  size_t at_ = 0;
  bool gavePage_ = false;
  bool ended_ = false;
};

// Every page of the stream.
std::vector<ReportPage> LayOutReportPages(std::string_view stream);

// How much a page must hold: the widest line, in columns, and the longest page, in lines.
struct ReportExtent {
  size_t columns = 0;
  size_t lines = 0;
};
ReportExtent MeasureReportPages(std::string_view stream);

}  // namespace qm
