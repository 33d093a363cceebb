// A printed report as a PDF document, for printers that take PDF rather than code page 437
// text. Each page of the printer's stream, as report_pages.h reads it, is drawn on one sheet in
// a monospaced font with every code page 437 glyph (DejaVu Sans Mono, found through
// fontconfig), as real text, so that the document can be searched and its text read back.
// Sending the document is left to the printer sinks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/printer/paper_size.h"
#include "host/printer/report_pages.h"

namespace qm {

// Margin on every side of the sheet, in points.
inline constexpr double kPdfMargin = 36;
// The text block is at least this many columns wide.
inline constexpr int kPdfColumns = 80;

// Takes the document's bytes as they are made; false when they cannot be kept (a failed
// write), which ends the rendering.
using PdfWriter = std::function<bool(std::string_view bytes)>;

// The PDF of a printer stream: one sheet of the given paper per page. One font size serves the
// whole stream, the largest at which kPdfColumns columns (or the widest line) and the longest
// page's lines fit within the margins; the text block is centred across the sheet and starts at
// the top margin. The pages are drawn one at a time and the document goes to write as it is
// made, so that neither the pages nor the document are held whole. False when cairo fails (out
// of memory) or write does.
bool RenderReportPdf(std::string_view stream, PaperSize paper, const PdfWriter& write);

// The same document whole; "" when cairo fails.
std::string RenderReportPdf(std::string_view stream, PaperSize paper);

// The code page 437 codes whose glyphs the report's font lacks: none with DejaVu Sans Mono.
std::vector<uint8_t> Cp437CodesMissingFromReportFont();

}  // namespace qm
