// The wall calendar drawn as a PDF with cairo, its text laid out by Pango: the month sheets of
// month_layout in DejaVu Sans, and for the letters it lacks (a Japanese month's name) the
// fonts fontconfig finds for them, each shaped, embedded, and kept as text so that it can be
// searched, copied and read back. Laying out the sheets is month_layout's job; sending the
// document is the command's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_entry.h"
#include "calendar/entry_lines.h"
#include "calendar/month_layout.h"
#include "calendar/time_names.h"
#include "host/printer/paper_size.h"

namespace qm {

// Widths and line breaks as Pango finds them in the calendar's fonts, with the fonts' own
// (unhinted, unrounded) advances, so that a width measured once serves every size; a single
// line's width is measured once.
class PangoTextMeasure final : public TextMeasure {
 public:
  PangoTextMeasure();
  ~PangoTextMeasure() override;
  PangoTextMeasure(const PangoTextMeasure&) = delete;
  PangoTextMeasure& operator=(const PangoTextMeasure&) = delete;

  double Width(std::string_view text, bool bold) const override;
  WrappedText Wrap(std::string_view text, double size, double width, double indent) const override;

 private:
  struct Cache;
  Cache* cache_;
};

// The twelve months of year (more sheets for a month whose entries need them) on paper of the
// given size, turned to landscape. entries: the year's, in the order they are listed within a
// day. Returns "" if cairo fails (out of memory).
std::string RenderCalendarPdf(int year, const std::vector<CalendarEntry>& entries,
                              const CalendarNames& names, PaperSize paper);

}  // namespace qm
