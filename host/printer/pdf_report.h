// A printed report as a PDF document, for printers that take PDF rather than code page 437
// text. The printer's byte stream is laid out as a character printer would print it, then each
// page is drawn on one sheet in a monospaced font with every code page 437 glyph (DejaVu Sans
// Mono, found through fontconfig), as real text, so that the document can be searched and its
// text read back. Sending the document is left to the printer sinks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/printer/paper_size.h"

namespace qm {

// One printed page: its lines as code page 437 bytes, trailing blanks cut, trailing empty lines
// dropped.
using ReportPage = std::vector<std::string>;

// The pages of a printer stream, read as a character printer reads it: line feed (10) starts
// the next line, carriage return (13) goes back to column 0 (what follows overwrites the line),
// form feed (12) starts the next page, each at column 0; DC2 (18) is left out; every other byte is a glyph, code 0 a blank. The empty page after the last form feed
// (the report's closing line end) is no page; a stream with nothing on it gives one blank page.
std::vector<ReportPage> LayOutReportPages(std::string_view stream);

// Margin on every side of the sheet, in points.
inline constexpr double kPdfMargin = 36;
// The text block is at least this many columns wide.
inline constexpr int kPdfColumns = 80;

// The PDF of a printer stream: one sheet of the given paper per page of LayOutReportPages. One
// font size serves the whole report, the largest at which kPdfColumns columns (or the widest
// line) and the longest page's lines fit within the margins; the text block is centred across
// the sheet and starts at the top margin. Returns "" if cairo fails (out of memory).
std::string RenderReportPdf(std::string_view stream, PaperSize paper);

// The code page 437 codes whose glyphs the report's font lacks: none with DejaVu Sans Mono.
std::vector<uint8_t> Cp437CodesMissingFromReportFont();

}  // namespace qm
