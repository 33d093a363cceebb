// Reports for the printer sinks' tests: a sample stream, sent as the report writer sends it,
// and the message a sink ends it with.
#pragma once

#include <string>
#include <string_view>

#include "platform/printer_port.h"
#include "platform/run_error.h"

namespace qm::testing {

// A stream shaped like a printed report of some pages: heading blocks, entry lines ending CR LF,
// a form feed between pages, DC2 and form feed at the end; one line carries every byte value.
inline std::string SampleReport(int pages) {
  std::string report = "\r\n\r\n" + std::string(33, ' ') + "Birthday List\r\n\r\n\r\n";
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) report += "\f\r\n" + std::string(33, ' ') + "Birthday List\r\n\r\n\r\n";
    report += "  Date               RIN   Name\r\n";
    for (int line = 1; line <= 54; ++line) {
      report += "12 Jan 1950            " + std::to_string(page * 100 + line) + " Ann SMITH\r\n";
    }
  }
  for (int byte = 0; byte < 256; ++byte) report.push_back(static_cast<char>(byte));
  report += "\r\n\x12\x0c\r\n";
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

// The message a whole report fails with; "" when it goes through.
inline std::string Outcome(PrinterSink& sink, const std::string& report) {
  try {
    Send(sink, report);
    sink.EndJob();
    return "";
  } catch (const RunError& error) {
    sink.AbandonJob();
    return error.what();
  }
}

}  // namespace qm::testing
