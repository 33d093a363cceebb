// The report's pages drawn with cairo on a PDF surface. Each line goes out as one run of glyphs
// with its text (cairo_show_text_glyphs), every glyph placed on its own column, so the sheet
// looks like the character printer's page and the PDF carries the text for search and copy.
#include "host/printer/pdf_report.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "platform/code_page_437.h"

namespace qm {

namespace {

constexpr char kLineFeed = '\x0A';
constexpr char kFormFeed = '\x0C';
constexpr char kCarriageReturn = '\x0D';
constexpr char kDc2 = '\x12';

constexpr const char* kFontName = "DejaVu Sans Mono";

bool IsBlank(char code) {
  const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
  return glyph == U' ' || glyph == U'\u00A0';
}

void TrimLine(std::string& line) {
  size_t end = line.size();
  while (end > 0 && IsBlank(line[end - 1])) --end;
  line.resize(end);
}

void TrimPage(ReportPage& page) {
  for (std::string& line : page) TrimLine(line);
  while (!page.empty() && page.back().empty()) page.pop_back();
}

// The font, once per process: DejaVu Sans Mono when fontconfig has it, else its nearest
// monospaced match.
cairo_font_face_t* ReportFont() {
  static cairo_font_face_t* const font = [] {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontName));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // cairo keeps its own reference to the pattern.
    cairo_font_face_t* face =
        cairo_ft_font_face_create_for_pattern(match != nullptr ? match : pattern);
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return face;
  }();
  return font;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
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

std::vector<ReportPage> LayOutReportPages(std::string_view stream) {
  std::vector<ReportPage> pages(1);
  size_t row = 0;
  size_t column = 0;
  for (const char code : stream) {
    ReportPage& page = pages.back();
    switch (code) {
      case kLineFeed:
        ++row;
        column = 0;
        continue;
      case kCarriageReturn:
        column = 0;
        continue;
      case kFormFeed:
        pages.emplace_back();
        row = 0;
        column = 0;
        continue;
      case kDc2:
        continue;
      default:
        break;
    }
    if (page.size() <= row) page.resize(row + 1);
    std::string& line = page[row];
    if (line.size() <= column) line.resize(column + 1, ' ');
    line[column++] = code;
  }
  for (ReportPage& page : pages) TrimPage(page);
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}

std::string RenderReportPdf(std::string_view stream, PaperSize paper) {
  const std::vector<ReportPage> pages = LayOutReportPages(stream);
  size_t columns = kPdfColumns;
  size_t lines = 1;
  for (const ReportPage& page : pages) {
    lines = std::max(lines, page.size());
    for (const std::string& line : page) columns = std::max(columns, line.size());
  }

  std::string pdf;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_pdf_surface_create_for_stream(
      AppendToString, &pdf, paper.width, paper.height));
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
  for (const ReportPage& page : pages) {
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
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return "";
  return pdf;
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
    const bool mapped = cairo_scaled_font_text_to_glyphs(font, 0, 0, text.data(),
                                                         static_cast<int>(text.size()), &glyphs,
                                                         &count, nullptr, nullptr,
                                                         nullptr) == CAIRO_STATUS_SUCCESS;
    // Glyph 0 is the font's "no such glyph" box.
    if (!mapped || count != 1 || glyphs[0].index == 0) missing.push_back(static_cast<uint8_t>(code));
    cairo_glyph_free(glyphs);
  }
  return missing;
}

}  // namespace qm
