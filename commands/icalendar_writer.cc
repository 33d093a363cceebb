// The calendar through libical. The entries are read and the events made and written one at a
// time, each freed once written, so that a calendar of thousands of entries needs the memory of
// one: the calendar's own lines come from libical's text of the calendar without its events, cut
// where its END line begins, and the events' lines follow.
#include "commands/icalendar_writer.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/entry_texts.h"

namespace qm {

namespace {

constexpr std::string_view kCalendarEnd = "END:VCALENDAR\r\n";

// libical's text of a component, freed when done.
class ComponentText {
 public:
  explicit ComponentText(icalcomponent* component)
      : text_(icalcomponent_as_ical_string_r(component)) {}
  ~ComponentText() { std::free(text_); }
  ComponentText(const ComponentText&) = delete;
  ComponentText& operator=(const ComponentText&) = delete;
  std::string_view view() const { return text_ != nullptr ? text_ : ""; }

 private:
  char* text_;
};

std::string_view KindName(Occasion occasion) {
  switch (occasion) {
    case Occasion::kBirthday: return "birthday";
    case Occasion::kWedding: return "wedding";
    case Occasion::kDeath: return "death";
  }
  return "entry";
}

std::string_view Category(Occasion occasion) {
  switch (occasion) {
    case Occasion::kBirthday: return "Birthday";
    case Occasion::kWedding: return "Wedding anniversary";
    case Occasion::kDeath: return "Death anniversary";
  }
  return "";
}

icaltimetype DateValue(CivilDate date) {
  icaltimetype value = icaltime_null_date();
  value.year = YearOf(date);
  value.month = static_cast<int>(static_cast<unsigned>(date.month()));
  value.day = static_cast<int>(static_cast<unsigned>(date.day()));
  return value;
}

class CalendarWriter {
 public:
  CalendarWriter(const FamilyList& list, const CalendarSettings& settings, std::ostream& out)
      : list_(list),
        settings_(settings),
        out_(out),
        occasion_(InfoOf(list.kind()).occasion),
        stamp_(icaltime_from_timet_with_zone(settings.stamp, 0,
                                             icaltimezone_get_utc_timezone())) {}

  void Write() {
    WriteHead();
    if (settings_.years > 0) {
      WriteOccurrences();
    } else {
      for (size_t index = 0; index < list_.size(); ++index) WriteRecurring(list_.Entry(index));
    }
    out_ << kCalendarEnd;
  }

 private:
  void WriteHead() {
    const std::string productId = "-//Quillmark//Quillmark " QUILLMARK_VERSION "//EN";
    icalcomponent* calendar = icalcomponent_vanew(
        ICAL_VCALENDAR_COMPONENT, icalproperty_new_prodid(productId.c_str()),
        icalproperty_new_version("2.0"), icalproperty_new_calscale("GREGORIAN"),
        icalproperty_new_method(ICAL_METHOD_PUBLISH), static_cast<void*>(nullptr));
    icalproperty* name = icalproperty_new_x(settings_.calendarName.c_str());
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar, name);
    {
      ComponentText text(calendar);
      std::string_view head = text.view();
      const size_t end = head.rfind(kCalendarEnd);
      out_ << head.substr(0, end == std::string_view::npos ? head.size() : end);
    }
    icalcomponent_free(calendar);
  }

  std::string Uid(const FamilyEntry& entry, int year) const {
    std::string uid(KindName(occasion_));
    uid += '-' + std::to_string(entry.record);
    if (year != 0) uid += '-' + std::to_string(year);
    uid += '-' + settings_.databaseId + "@quillmark";
    return uid;
  }

  std::string Description(const FamilyEntry& entry) const {
    std::string text = ShownDate(entry);
    if (entry.year == 0) text += ", year unknown";
    text += occasion_ == Occasion::kWedding ? "\nMRIN " : "\nRIN ";
    text += std::to_string(entry.record);
    return text;
  }

  // One all-day event on `day`, without its recurrence.
  icalcomponent* NewEvent(const FamilyEntry& entry, CivilDate day, int uidYear,
                          const std::string& summary) const {
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(event, icalproperty_new_uid(Uid(entry, uidYear).c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp_));
    icalcomponent_add_property(event, icalproperty_new_dtstart(DateValue(day)));
    icalcomponent_add_property(event, icalproperty_new_dtend(DateValue(AddDays(day, 1))));
    icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
    icalcomponent_add_property(event, icalproperty_new_description(Description(entry).c_str()));
    icalcomponent_add_property(
        event, icalproperty_new_categories(std::string(Category(occasion_)).c_str()));
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return event;
  }

  void Emit(icalcomponent* event) {
    {
      ComponentText text(event);
      out_ << text.view();
    }
    icalcomponent_free(event);
  }

  void WriteRecurring(const FamilyEntry& entry) {
    const int startYear = entry.year != 0 ? entry.year : kNominalYear;
    const CivilDate start = OccurrenceIn(startYear, entry.month, entry.day);
    icalcomponent* event = NewEvent(entry, start, 0, RecurringSummary(occasion_, entry));
    std::string rule = "FREQ=YEARLY";
    if (RecursOnLastDay(entry.month, entry.day)) {
      rule += ";BYMONTH=" + std::to_string(entry.month) + ";BYMONTHDAY=-1";
    }
    icalcomponent_add_property(
        event, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
    Emit(event);
  }

  void WriteOccurrences() {
    const CivilDate from = settings_.from;
    const int firstYear = YearOf(from);
    const CivilDate end = OccurrenceIn(firstYear + settings_.years,
                                       static_cast<int>(static_cast<unsigned>(from.month())),
                                       static_cast<int>(static_cast<unsigned>(from.day())));
    // (day, entry index), in date order and list order within a day.
    std::vector<std::pair<std::chrono::sys_days, size_t>> days;
    for (size_t index = 0; index < list_.size(); ++index) {
      for (int year = firstYear; year <= firstYear + settings_.years; ++year) {
        const CivilDate day = OccurrenceIn(year, list_.Month(index), list_.Day(index));
        if (day >= from && day < end) days.emplace_back(std::chrono::sys_days{day}, index);
      }
    }
    std::stable_sort(days.begin(), days.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [sysDay, index] : days) {
      const FamilyEntry entry = list_.Entry(index);
      const CivilDate day{sysDay};
      Emit(NewEvent(entry, day, YearOf(day), SummaryInYear(occasion_, entry, YearOf(day))));
    }
  }

  const FamilyList& list_;
  const CalendarSettings& settings_;
  std::ostream& out_;
  const Occasion occasion_;
  const icaltimetype stamp_;
};

}  // namespace

void WriteCalendar(const FamilyList& list, const CalendarSettings& settings, std::ostream& out) {
  CalendarWriter(list, settings, out).Write();
}

}  // namespace qm
