// Each sheet's boxes are stroked in a light grey (cells of no day filled), then each of its
// texts is shown as a one-line Pango layout, which cairo writes with each run's characters
// beside its glyphs. Metrics are taken unhinted and glyph positions unrounded, in the
// measure's context as in the drawing's, so that the PDF's glyphs stand where the layout put
// them. Sizes are absolute: a point of type is a point of the sheet.
#include "calendar/calendar_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "host/common/words.h"

namespace qm {

namespace {

constexpr const char* kFontFamily = "DejaVu Sans";
constexpr double kMeasureSize = 100;
constexpr const char* kBreakHyphen =
    "\u2010";  // measured large, so the advances keep their fractions

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct GObjectDeleter {
  void operator()(void* object) const { g_object_unref(object); }
};
struct FontDeleter {
  void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// A Pango layout on a cairo context, with the calendar's font settings, and the two faces.
class TextSetter {
 public:
  explicit TextSetter(cairo_t* cr)
      : context_(pango_cairo_create_context(cr)),
        regular_(pango_font_description_new()),
        bold_(pango_font_description_new()) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_.get(), FALSE);
    layout_.reset(pango_layout_new(context_.get()));
    for (PangoFontDescription* font : {regular_.get(), bold_.get()}) {
      pango_font_description_set_family(font, kFontFamily);
    }
    pango_font_description_set_weight(bold_.get(), PANGO_WEIGHT_BOLD);
  }

  // The layout of text at size, in one line or wrapped to width (0: one line).
  PangoLayout* Set(std::string_view text, double size, bool bold, double width = 0,
                   double indent = 0) {
    PangoFontDescription* font = bold ? bold_.get() : regular_.get();
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    PangoLayout* layout = layout_.get();
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_indent(layout, -static_cast<int>(indent * PANGO_SCALE));
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
  }

 private:
  std::unique_ptr<PangoContext, GObjectDeleter> context_;
  std::unique_ptr<PangoLayout, GObjectDeleter> layout_;
  std::unique_ptr<PangoFontDescription, FontDeleter> regular_;
  std::unique_ptr<PangoFontDescription, FontDeleter> bold_;
};

// The closure is the string given when the surface was created. Appending by length matters
// because PDF data may contain zero bytes.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void DrawSheet(cairo_t* cr, TextSetter& setter, const CalendarSheet& sheet) {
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
  for (const PlacedText& text : sheet.texts) {
    PangoLayout* layout = setter.Set(text.text, text.size, text.bold);
    const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    cairo_move_to(cr, text.x, text.baseline - baseline);
    pango_cairo_show_layout(cr, layout);
  }
}

}  // namespace

struct PangoTextMeasure::Cache {
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface{
      cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)};
  std::unique_ptr<cairo_t, ContextDeleter> context{cairo_create(surface.get())};
  TextSetter setter{context.get()};
  std::unordered_map<std::string, double> widths[2];
};

PangoTextMeasure::PangoTextMeasure() : cache_(new Cache) {}

PangoTextMeasure::~PangoTextMeasure() { delete cache_; }

double PangoTextMeasure::Width(std::string_view text, bool bold) const {
  auto& widths = cache_->widths[bold ? 1 : 0];
  std::string key(text);
  if (auto found = widths.find(key); found != widths.end()) return found->second;
  PangoLayout* layout = cache_->setter.Set(text, kMeasureSize, bold);
  PangoRectangle logical{};
  pango_layout_get_extents(layout, nullptr, &logical);
  const double width = static_cast<double>(logical.width) / PANGO_SCALE / kMeasureSize;
  widths.emplace(std::move(key), width);
  return width;
}

WrappedText PangoTextMeasure::Wrap(std::string_view text, double size, double width,
                                   double indent) const {
  PangoLayout* layout = cache_->setter.Set(text, size, false, width, indent);
  int attributeCount = 0;
  const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout, &attributeCount);
  const char* start = pango_layout_get_text(layout);
  WrappedText wrapped;
  for (GSList* item = pango_layout_get_lines_readonly(layout); item != nullptr; item = item->next) {
    const auto* line = static_cast<const PangoLayoutLine*>(item->data);
    // A line that does not begin where the text may break begins inside a word: the line
    // before it ends in the hyphen that Pango left room for.
    if (line->start_index > 0) {
      const glong offset = g_utf8_pointer_to_offset(start, start + line->start_index);
      if (offset < attributeCount && attributes[offset].is_line_break == 0) {
        wrapped.broken = true;
        wrapped.lines.back() += kBreakHyphen;
      }
    }
    std::string lineText(start + line->start_index, static_cast<size_t>(line->length));
    while (!lineText.empty() && (lineText.back() == ' ' || lineText.back() == '\n')) {
      lineText.pop_back();
    }
    wrapped.lines.push_back(std::move(lineText));
  }
  return wrapped;
}

std::string RenderCalendarPdf(int year, const std::vector<CalendarEntry>& entries,
                              const CalendarNames& names, PaperSize paper) {
  const SheetSize sheet{std::max(paper.width, paper.height), std::min(paper.width, paper.height)};
  const PangoTextMeasure measure;
  const std::string legend = MarksLegend(entries);

  std::string pdf;
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_pdf_surface_create_for_stream(AppendToString, &pdf, sheet.width, sheet.height));
  const std::string title = Format(Tr("Quillmark calendar %d"), year);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Quillmark");
  std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  TextSetter setter(cr);

  // Each month takes its own entries, in their order.
  std::vector<CalendarEntry> month;
  for (int number = 1; number <= 12; ++number) {
    month.clear();
    for (const CalendarEntry& entry : entries) {
      if (entry.month == number) month.push_back(entry);
    }
    for (const CalendarSheet& page :
         LayOutMonth(year, number, month, names, sheet, measure, legend)) {
      DrawSheet(cr, setter, page);
      cairo_show_page(cr);
    }
  }
  context.reset();
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return "";
  return pdf;
}

}  // namespace qm
