// Each sheet's boxes are stroked in a light grey (cells of no day filled), then its texts are
// shown with cairo_show_text, which keeps each run's characters beside its glyphs in the PDF.
// Metrics are taken unhinted, so that a width measured once serves every size and the PDF's
// glyphs stand where the layout put them.
#include "calendar/calendar_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "commands/words.h"
#include "host/printer/font_faces.h"

namespace qm {

namespace {

constexpr const char* kRegularFont = "DejaVu Sans";
constexpr const char* kBoldFont = "DejaVu Sans:bold";
constexpr double kMeasureSize = 100;  // measured large, so the advances keep their fractions

// The two faces, once per process.
cairo_font_face_t* CalendarFace(bool bold) {
  static cairo_font_face_t* const regular = MatchFontFace(kRegularFont, "sans-serif");
  static cairo_font_face_t* const boldFace = MatchFontFace(kBoldFont, "sans-serif");
  return bold ? boldFace : regular;
}

void UseUnhintedMetrics(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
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

void DrawSheet(cairo_t* cr, const CalendarSheet& sheet) {
  cairo_set_line_width(cr, 0.5);
  for (const PlacedBox& box : sheet.boxes) {
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    if (box.shaded) {
      cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
      cairo_fill_preserve(cr);
    }
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  bool bold = false;
  double size = 0;
  cairo_set_font_face(cr, CalendarFace(bold));
  for (const PlacedText& text : sheet.texts) {
    if (text.bold != bold) {
      bold = text.bold;
      cairo_set_font_face(cr, CalendarFace(bold));
      size = 0;
    }
    if (text.size != size) {
      size = text.size;
      cairo_set_font_size(cr, size);
    }
    cairo_move_to(cr, text.x, text.baseline);
    cairo_show_text(cr, text.text.c_str());
  }
}

}  // namespace

struct CairoTextMeasure::Cache {
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface{
      cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)};
  std::unique_ptr<cairo_t, ContextDeleter> context{cairo_create(surface.get())};
  std::unordered_map<std::string, double> widths[2];
};

CairoTextMeasure::CairoTextMeasure() : cache_(new Cache) {
  UseUnhintedMetrics(cache_->context.get());
  cairo_set_font_size(cache_->context.get(), kMeasureSize);
}

CairoTextMeasure::~CairoTextMeasure() { delete cache_; }

double CairoTextMeasure::Width(std::string_view text, bool bold) const {
  auto& widths = cache_->widths[bold ? 1 : 0];
  const std::string key(text);
  if (auto found = widths.find(key); found != widths.end()) return found->second;
  cairo_t* cr = cache_->context.get();
  cairo_set_font_face(cr, CalendarFace(bold));
  cairo_set_font_size(cr, kMeasureSize);
  cairo_text_extents_t extents{};
  cairo_text_extents(cr, key.c_str(), &extents);
  const double width = extents.x_advance / kMeasureSize;
  widths.emplace(key, width);
  return width;
}

std::string RenderCalendarPdf(int year, const std::vector<CalendarEntry>& entries,
                              const CalendarNames& names, PaperSize paper) {
  const SheetSize sheet{std::max(paper.width, paper.height), std::min(paper.width, paper.height)};
  const CairoTextMeasure measure;

  std::string pdf;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_pdf_surface_create_for_stream(AppendToString, &pdf, sheet.width, sheet.height));
  const std::string title = Format(Tr("Quillmark calendar %d"), year);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Quillmark");
  std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  UseUnhintedMetrics(cr);

  // Each month takes its own entries, in their order.
  std::vector<CalendarEntry> month;
  for (int number = 1; number <= 12; ++number) {
    month.clear();
    for (const CalendarEntry& entry : entries) {
      if (entry.month == number) month.push_back(entry);
    }
    for (const CalendarSheet& page : LayOutMonth(year, number, month, names, sheet, measure)) {
      DrawSheet(cr, page);
      cairo_show_page(cr);
    }
  }
  context.reset();
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return "";
  return pdf;
}

}  // namespace qm
