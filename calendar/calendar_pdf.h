// The wall calendar drawn as a PDF with cairo: the month sheets of month_layout in DejaVu Sans
// (every letter a family's names need, found through fontconfig), embedded, with the text kept
// as text so that it can be searched, copied and read back. Laying out is month_layout's job;
// sending the document is the command's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_entry.h"
#include "calendar/month_layout.h"
#include "calendar/time_names.h"
#include "host/printer/paper_size.h"

namespace qm {

// Widths in the calendar's font, as cairo measures them with the font's own (unhinted)
// advances; a word's width is measured once.
class CairoTextMeasure final : public TextMeasure {
 public:
  CairoTextMeasure();
  ~CairoTextMeasure() override;
  CairoTextMeasure(const CairoTextMeasure&) = delete;
  CairoTextMeasure& operator=(const CairoTextMeasure&) = delete;

  double Width(std::string_view text, bool bold) const override;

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
