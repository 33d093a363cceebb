// Reports for the printer sinks' tests: a sample stream, sent as the report writer sends it, the
// message a sink ends it with, and the text a PDF of it should give back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/printer/pdf_report.h"
#include "platform/code_page_437.h"
#include "platform/printer_port.h"
#include "platform/run_error.h"
#include "tests/support/pdf_reading.h"

namespace qm::testing {

// A stream shaped like a printed report of some pages: heading blocks, entry lines ending CR LF,
// a form feed between pages, DC2 and form feed at the end; names with accented letters in code
// page 437 (ü is 129, é 130); unless left out, one line carries every byte value.
inline std::string SampleReport(int pages, bool everyByte = true) {
  std::string report = "\r\n\r\n" + std::string(33, ' ') + "Birthday List\r\n\r\n\r\n";
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) report += "\f\r\n" + std::string(33, ' ') + "Birthday List\r\n\r\n\r\n";
    report += "  Date               RIN   Name\r\n";
    for (int line = 1; line <= 54; ++line) {
      report += "12 Jan 1950            " + std::to_string(page * 100 + line) +
                (line % 2 ? " Ann SMITH\r\n" : " Ren\x82 M\x81LLER\r\n");
    }
  }
  if (everyByte) {
    for (int byte = 0; byte < 256; ++byte) report.push_back(static_cast<char>(byte));
    report += "\r\n";
  }
  report += "\x12\x0c\r\n";
  return report;
}

// Sends the report as the report writer does, one line per write.
inline void Send(PrinterSink& sink, const std::string& report) {
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    end = end == std::string::npos ? report.size() : end + 1;
    sink.Write(std::string_view(report).substr(start, end - start));
    start = end;
  }
}

// The message a whole report fails with; "" when it goes through. And, when asked, what the
// error stream says of the failure.
inline std::string Outcome(PrinterSink& sink, const std::string& report,
                           std::string* detail = nullptr) {
  try {
    Send(sink, report);
    sink.EndJob();
    return "";
  } catch (const RunError& error) {
    sink.AbandonJob();
    if (detail != nullptr) *detail = error.detail();
    return error.what();
  }
}

// The message the end of the run fails with; "" when it goes through.
inline std::string EndRunOutcome(PrinterSink& sink) {
  try {
    sink.EndRun();
    return "";
  } catch (const RunError& error) {
    return error.what();
  }
}

// A line with each run of blanks as one: pdftotext -layout narrows wide gaps.
inline std::string Squeezed(const std::string& line) {
  std::string squeezed;
  for (char c : line) {
    if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
  }
  return squeezed;
}

// The report's pages as pdftotext -layout should read them back: UTF-8, without the page's
// leading empty lines, blanks squeezed.
inline std::vector<std::vector<std::string>> ExpectedPdfText(const std::string& report) {
  std::vector<std::vector<std::string>> pages;
  for (const ReportPage& page : LayOutReportPages(report)) {
    std::vector<std::string> lines;
    for (const std::string& line : page) {
      if (!lines.empty() || !line.empty()) lines.push_back(Squeezed(Cp437ToUtf8(line)));
    }
    pages.push_back(lines);
  }
  return pages;
}

// What pdftotext -layout reads from a PDF, blanks squeezed.
inline std::vector<std::vector<std::string>> SqueezedPdfText(const std::filesystem::path& pdf) {
  auto pages = PdfPagesText(pdf);
  for (auto& page : pages) {
    for (std::string& line : page) line = Squeezed(line);
  }
  return pages;
}

}  // namespace qm::testing
