// The report's pages drawn with cairo on a PDF surface. Each line goes out as one run of glyphs
// with its text (cairo_show_text_glyphs), every glyph placed on its own column, so the sheet
// looks like the character printer's page and the PDF carries the text for search and copy.
// What the pages hold is report_pages.cc's reading of the stream.
#include "host/printer/pdf_report.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>

#include "host/printer/font_faces.h"
#include "platform/code_page_437.h"

namespace qm {

namespace {

constexpr const char* kFontName = "DejaVu Sans Mono";

// The font, once per process: DejaVu Sans Mono when fontconfig has it, else its nearest
// monospaced match.
cairo_font_face_t* ReportFont() {
  static cairo_font_face_t* const font = MatchFontFace(kFontName, "monospace");
  return font;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

cairo_status_t PassToWriter(void* closure, const unsigned char* data, unsigned int length) {
  const auto& write = *static_cast<const PdfWriter*>(closure);
  return write(std::string_view(reinterpret_cast<const char*>(data), length))
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

// Draws one line at the baseline y, column by column from x.
void ShowLine(cairo_t* cr, const std::string& line, double x, double y, double advance) {
  std::string text;
  for (char code : line) AppendUtf8(text, Cp437ToUnicode(static_cast<uint8_t>(code)));
  cairo_glyph_t* glyphs = nullptr;
  int glyphCount = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int clusterCount = 0;
  cairo_text_cluster_flags_t flags{};
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  if (cairo_scaled_font_text_to_glyphs(font, x, y, text.data(), static_cast<int>(text.size()),
                                       &glyphs, &glyphCount, &clusters, &clusterCount,
                                       &flags) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  // One cluster per character, in order: its glyphs go on that character's column.
  int glyph = 0;
  for (int column = 0; column < clusterCount; ++column) {
    for (int i = 0; i < clusters[column].num_glyphs && glyph < glyphCount; ++i, ++glyph) {
      glyphs[glyph].x = x + column * advance;
      glyphs[glyph].y = y;
    }
  }
  cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs, glyphCount,
                         clusters, clusterCount, flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

}  // namespace

bool RenderReportPdf(std::string_view stream, PaperSize paper, const PdfWriter& write) {
  const ReportExtent extent = MeasureReportPages(stream);
  const size_t columns = std::max<size_t>(kPdfColumns, extent.columns);
  const size_t lines = std::max<size_t>(1, extent.lines);

  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_pdf_surface_create_for_stream(
      PassToWriter, const_cast<PdfWriter*>(&write), paper.width, paper.height));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "Quillmark report");
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Quillmark");
  std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  cairo_set_font_face(cr, ReportFont());

  // The font's measures at size 1: a column's advance, a line's pitch, the ascent.
  cairo_set_font_size(cr, 1);
  cairo_text_extents_t letter{};
  cairo_text_extents(cr, "M", &letter);
  cairo_font_extents_t font{};
  cairo_font_extents(cr, &font);
  const double advance = letter.x_advance > 0 ? letter.x_advance : 0.6;
  const double pitch = font.height > 0 ? font.height : 1.2;

  const double width = paper.width - 2 * kPdfMargin;
  const double height = paper.height - 2 * kPdfMargin;
  const double size = std::min(width / (static_cast<double>(columns) * advance),
                               height / (static_cast<double>(lines) * pitch));
  cairo_set_font_size(cr, size);
  const double left = (paper.width - static_cast<double>(columns) * advance * size) / 2;
  const double top = kPdfMargin + font.ascent * size;

  cairo_set_source_rgb(cr, 0, 0, 0);
  ReportPageReader reader(stream);
  for (ReportPage page; reader.Next(page);) {
    for (size_t row = 0; row < page.size(); ++row) {
      if (!page[row].empty()) {
        ShowLine(cr, page[row], left, top + static_cast<double>(row) * pitch * size,
                 advance * size);
      }
    }
    cairo_show_page(cr);
  }
  context.reset();
  cairo_surface_finish(surface.get());
  return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

std::string RenderReportPdf(std::string_view stream, PaperSize paper) {
  std::string pdf;
  const bool made = RenderReportPdf(stream, paper, [&pdf](std::string_view bytes) {
    pdf.append(bytes);
    return true;
  });
  return made ? pdf : "";
}

std::vector<uint8_t> Cp437CodesMissingFromReportFont() {
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
  cairo_set_font_face(context.get(), ReportFont());
  cairo_scaled_font_t* font = cairo_get_scaled_font(context.get());
  std::vector<uint8_t> missing;
  for (int code = 0; code < 256; ++code) {
    std::string text;
    AppendUtf8(text, Cp437ToUnicode(static_cast<uint8_t>(code)));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const bool mapped = cairo_scaled_font_text_to_glyphs(
                            font, 0, 0, text.data(), static_cast<int>(text.size()), &glyphs, &count,
                            nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS;
    // Glyph 0 is the font's "no such glyph" box.
    if (!mapped || count != 1 || glyphs[0].index == 0)
      missing.push_back(static_cast<uint8_t>(code));
    cairo_glyph_free(glyphs);
  }
  return missing;
}

}  // namespace qm
