// The exported calendar read back by libical: the calendar's properties, one all-day yearly
// event per entry, stable UIDs, the last day of February in common years, dates without a
// year, one event a year with --years, and the reminders' alarms.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/export_fixture.h"

namespace qm::testing {
namespace {

struct Event {
  std::string uid;
  std::string summary;
  std::string description;
  std::string start;  // YYYYMMDD
  std::string end;
  std::string rule;  // "" without one
  bool allDay = false;
  bool transparent = false;
  // Each VALARM as "ACTION TRIGGER DESCRIPTION".
  std::vector<std::string> alarms;
};

// The day as eight digits, the form in which the tests give their expected dates. A time of day
// would be dropped, which is why Parse() records is_date separately.
std::string DateText(icaltimetype time) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", time.year, time.month, time.day);
  return text;
}

// The calendar's own properties by name, and its events.
struct Calendar {
  std::map<std::string, std::string> properties;
  std::vector<Event> events;
  // The days (YYYYMMDD) on which the event with this summary falls in the years first..last,
  // as libical's recurrence expansion gives them.
  std::vector<std::string> Days(const std::string& summary, int first, int last) const;
};

Calendar Parse(const std::string& text) {
  Calendar calendar;
  icalcomponent* root = icalparser_parse_string(text.c_str());
  EXPECT_NE(root, nullptr);
  if (root == nullptr) return calendar;
  EXPECT_EQ(icalcomponent_isa(root), ICAL_VCALENDAR_COMPONENT);
  for (icalproperty* property = icalcomponent_get_first_property(root, ICAL_ANY_PROPERTY);
       property != nullptr; property = icalcomponent_get_next_property(root, ICAL_ANY_PROPERTY)) {
    calendar.properties[icalproperty_get_property_name(property)] =
        icalproperty_get_value_as_string(property);
  }
  for (icalcomponent* component = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
       component != nullptr;
       component = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
    Event event;
    event.uid = icalcomponent_get_uid(component);
    event.summary = icalcomponent_get_summary(component);
    event.description = icalcomponent_get_description(component);
    const icaltimetype start = icalcomponent_get_dtstart(component);
    event.start = DateText(start);
    event.allDay = start.is_date != 0;
    event.end = DateText(icalcomponent_get_dtend(component));
    if (icalproperty* rule = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY)) {
      event.rule = icalproperty_get_value_as_string(rule);
    }
    if (icalproperty* transp = icalcomponent_get_first_property(component, ICAL_TRANSP_PROPERTY)) {
      event.transparent = icalproperty_get_transp(transp) == ICAL_TRANSP_TRANSPARENT;
    }
    for (icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT);
         alarm != nullptr;
         alarm = icalcomponent_get_next_component(component, ICAL_VALARM_COMPONENT)) {
      std::string text;
      for (const icalproperty_kind kind :
           {ICAL_ACTION_PROPERTY, ICAL_TRIGGER_PROPERTY, ICAL_DESCRIPTION_PROPERTY}) {
        icalproperty* property = icalcomponent_get_first_property(alarm, kind);
        if (!text.empty()) text += ' ';
        if (property == nullptr) {
          text += "(none)";
        } else {
          // The description's text itself, not as escaped in the file.
          text += kind == ICAL_DESCRIPTION_PROPERTY ? icalproperty_get_description(property)
                                                    : icalproperty_get_value_as_string(property);
        }
      }
      event.alarms.push_back(text);
    }
    calendar.events.push_back(event);
  }
  icalcomponent_free(root);
  return calendar;
}

// The expansion begins at the event's own start, not at first: for Karl it steps from 1948 up to
// 2027 before a day is kept. If several events share the summary, the days of all of them are
// returned.
std::vector<std::string> Calendar::Days(const std::string& summary, int first, int last) const {
  std::vector<std::string> days;
  for (const Event& event : events) {
    if (event.summary != summary) continue;
    icaltimetype start = icaltime_from_string(event.start.c_str());
    icalrecurrencetype rule = icalrecurrencetype_from_string(event.rule.c_str());
    icalrecur_iterator* iterator = icalrecur_iterator_new(rule, start);
    for (icaltimetype day = icalrecur_iterator_next(iterator); !icaltime_is_null_time(day);
         day = icalrecur_iterator_next(iterator)) {
      // The yearly rules have no end, so the iterator would go on long after the years asked for.
      // The days come in rising order, so the first one past last ends the search.
      if (day.year > last) break;
      if (day.year >= first) days.push_back(DateText(day));
    }
    icalrecur_iterator_free(iterator);
  }
  return days;
}

// The pointer leads into calendar.events, so the calendar must be a named object that lives as
// long as the pointer is used. The first match wins, and null means there is none.
const Event* Find(const Calendar& calendar, const std::string& summary) {
  for (const Event& event : calendar.events) {
    if (event.summary == summary) return &event;
  }
  return nullptr;
}

TEST_F(ExportTest, TheCalendarNamesTheListAndTheDatabase) {
  Calendar calendar = Parse(Export({}).out);
  EXPECT_EQ(calendar.properties["VERSION"], "2.0");
  EXPECT_EQ(calendar.properties["CALSCALE"], "GREGORIAN");
  EXPECT_EQ(calendar.properties["PRODID"].rfind("-//Quillmark//", 0), 0u);
  EXPECT_EQ(calendar.properties["X-WR-CALNAME"], "All birthdays (family)");
  EXPECT_EQ(Parse(Export({"--name", "Our family"}).out).properties["X-WR-CALNAME"], "Our family");
  EXPECT_EQ(Parse(Export({"--list", "current-anniversaries"}).out)
                .properties["X-WR-CALNAME"]
                .rfind("Current wedding anniversaries (", 0),
            0u);
  // A directory named only for what it holds is passed over, up the path.
  const struct {
    const char* directory;
    const char* name;
  } cases[] = {{"family/PAF/DATA", "All birthdays (family)"},
               {"Smiths/Paf2/data", "All birthdays (Smiths)"},
               {"Weber/pafdata", "All birthdays (Weber)"},
               {"Weber/paf2b", "All birthdays (paf2b)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory);
    const std::filesystem::path copy = root_ / c.directory;
    std::filesystem::create_directories(copy);
    std::filesystem::copy(database_, copy);
    const CommandResult result =
        RunCommandInThisProcess({"export", "--list", "birthdays", copy.string()});
    EXPECT_EQ(Parse(result.out).properties["X-WR-CALNAME"], c.name);
  }
}

// Every --list given goes into the one calendar; a living list beside its whole list adds
// nothing, so no event is there twice.
TEST_F(ExportTest, EveryListGivenIsInTheOneCalendar) {
  Calendar both = Parse(Export({"--list", "birthdays", "--list", "deaths"}).out);
  EXPECT_EQ(both.properties["X-WR-CALNAME"], "All birthdays, Death anniversaries (family)");
  EXPECT_EQ(both.events.size(), Parse(Export({}).out).events.size() +
                                    Parse(Export({"--list", "deaths"}).out).events.size());
  EXPECT_NE(Find(both, "Birthday: Anna MÜLLER"), nullptr);
  EXPECT_NE(Find(both, "Death anniversary: Emma WEBER"), nullptr);
  EXPECT_EQ(Export({"--list", "living-birthdays", "--list", "birthdays"}).out, Export({}).out);
  // With --years, the days of both lists in date order.
  const Calendar days =
      Parse(Export({"--years", "1", "--list", "anniversaries", "--list", "deaths"}).out);
  std::vector<std::string> starts;
  for (const Event& event : days.events) starts.push_back(event.start);
  EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
  EXPECT_NE(Find(days, "Karl and Anna MÜLLER: 50th wedding anniversary"), nullptr);
  EXPECT_NE(Find(days, "Emma WEBER died 2010, 17 years ago"), nullptr);
}

TEST_F(ExportTest, EachEntryIsAYearlyAllDayEvent) {
  const Calendar calendar = Parse(Export({}).out);
  ASSERT_EQ(calendar.events.size(), 8u);
  std::vector<std::string> summaries;
  for (const Event& event : calendar.events) {
    SCOPED_TRACE(event.summary);
    summaries.push_back(event.summary);
    EXPECT_TRUE(event.allDay);
    EXPECT_TRUE(event.transparent);
    // One day long.
    EXPECT_EQ(DateText(icaltime_add(icaltime_from_string(event.start.c_str()),
                                    icaldurationtype_from_int(24 * 3600))),
              event.end);
  }
  EXPECT_EQ(summaries,
            (std::vector<std::string>{"* Emma WEBER 1927", "Birthday: Zoë ÄBEL",
                                      "Birthday: Paul OLD", "* Johann Georg WEBER about 1851/1852",
                                      "* Oskar WEBER 1932", "Birthday: Karl MÜLLER",
                                      "* Elisabeth SCHÄFER", "Birthday: Anna MÜLLER"}));
  const Event* anna = Find(calendar, "Birthday: Anna MÜLLER");
  ASSERT_NE(anna, nullptr);
  EXPECT_EQ(anna->start, "19501225");
  EXPECT_EQ(anna->rule, "FREQ=YEARLY");
  EXPECT_EQ(anna->description, "Born 25 December 1950; record 2");
}

TEST_F(ExportTest, TheTwentyNinthOfFebruaryFallsOnTheLastDayOfFebruary) {
  const Calendar calendar = Parse(Export({}).out);
  const Event* karl = Find(calendar, "Birthday: Karl MÜLLER");
  ASSERT_NE(karl, nullptr);
  EXPECT_EQ(karl->start, "19480229");
  EXPECT_EQ(calendar.Days("Birthday: Karl MÜLLER", 2027, 2028),
            (std::vector<std::string>{"20270228", "20280229"}));
  EXPECT_EQ(calendar.Days("Birthday: Karl MÜLLER", 2100, 2100),
            std::vector<std::string>{"21000228"});
  // Born on 29 February of a leap year as well; the past wedding of a spouse not recorded.
  EXPECT_EQ(calendar.Days("* Oskar WEBER 1932", 2027, 2028),
            (std::vector<std::string>{"20270228", "20280229"}));
  const Calendar marriages = Parse(Export({"--list", "anniversaries"}).out);
  EXPECT_EQ(marriages.Days("Unknown and Elisabeth SCHÄFER married 1976, until 1983", 2027, 2028),
            (std::vector<std::string>{"20270228", "20280229"}));
}

TEST_F(ExportTest, ADateWithoutAYearStartsInALeapYearAndSaysSo) {
  const Calendar calendar = Parse(Export({}).out);
  const Event* elisabeth = Find(calendar, "* Elisabeth SCHÄFER");
  ASSERT_NE(elisabeth, nullptr);
  EXPECT_EQ(elisabeth->start, "20000704");
  EXPECT_EQ(elisabeth->description, "Born 4 July, year unknown, died 1983; record 4");
  EXPECT_EQ(calendar.Days("* Elisabeth SCHÄFER", 2027, 2028),
            (std::vector<std::string>{"20270704", "20280704"}));
}

TEST_F(ExportTest, AnAboutDateKeepsItsQualifierAndItsYear) {
  const Calendar calendar = Parse(Export({}).out);
  const Event* johann = Find(calendar, "* Johann Georg WEBER about 1851/1852");
  ASSERT_NE(johann, nullptr);
  EXPECT_EQ(johann->start, "18510210");
  EXPECT_EQ(johann->description, "Born about 10 February 1851/1852, died 1925; record 1");
}

TEST_F(ExportTest, UidsAreUniqueAndTheSameInEveryExport) {
  const std::string first = Export({}).out;
  const Calendar calendar = Parse(first);
  std::map<std::string, int> seen;
  for (const Event& event : calendar.events) ++seen[event.uid];
  EXPECT_EQ(seen.size(), calendar.events.size());
  EXPECT_EQ(first, Export({}).out);
  // A person's birthday is the same event in both birthday lists, so importing the other list
  // updates it rather than doubling it; a marriage's and a death's are their own.
  const Calendar living = Parse(Export({"--list", "living-birthdays"}).out);
  const Event* anna = Find(calendar, "Birthday: Anna MÜLLER");
  ASSERT_NE(anna, nullptr);
  EXPECT_EQ(Find(living, "Birthday: Anna MÜLLER")->uid, anna->uid);
  EXPECT_EQ(anna->uid.rfind("birthday-2-", 0), 0u);
  const Calendar deaths = Parse(Export({"--list", "deaths"}).out);
  EXPECT_EQ(Find(deaths, "Death anniversary: Johann Georg WEBER")->uid.rfind("death-1-", 0), 0u);
  // A copy of the database has the same UIDs: they come from what the entries hold.
  std::filesystem::copy(database_, root_ / "copy");
  const Calendar copy = Parse(
      RunCommandInThisProcess({"export", "--list", "birthdays", (root_ / "copy").string()}).out);
  EXPECT_EQ(Find(copy, "Birthday: Anna MÜLLER")->uid, anna->uid);
}

TEST_F(ExportTest, WithYearsEachDayIsItsOwnEventWithTheAgeOrTheYearsMarried) {
  const Calendar calendar = Parse(Export({"--years", "2"}).out);
  // From 22 December 2026 up to 21 December 2028: every entry twice, Anna's birthday on 25
  // December 2026 and 2027 (not 2028).
  EXPECT_EQ(calendar.events.size(), 16u);
  std::vector<std::string> karl;
  for (const Event& event : calendar.events) {
    EXPECT_EQ(event.rule, "");
    if (event.summary.find("Karl") != std::string::npos)
      karl.push_back(event.start + " " + event.summary);
  }
  // A day this year lacks is marked as the list of what is coming up marks it.
  EXPECT_EQ(karl, (std::vector<std::string>{"20270228 Karl MÜLLER turns 79 (29 Feb)",
                                            "20280229 Karl MÜLLER turns 80"}));
  EXPECT_EQ(calendar.events.front().summary, "Anna MÜLLER turns 76");
  // Not counted: the about date and the date without a year.
  EXPECT_NE(Find(calendar, "* Johann Georg WEBER born about 1851/1852"), nullptr);
  EXPECT_NE(Find(calendar, "* Elisabeth SCHÄFER"), nullptr);

  const Calendar marriages = Parse(Export({"--years", "1", "--list", "anniversaries"}).out);
  EXPECT_NE(Find(marriages, "Karl and Anna MÜLLER: 50th wedding anniversary"), nullptr);
  // Maria died in 2000: no years married counted after, the marriage told as ended.
  EXPECT_NE(Find(marriages, "Paul OLD and Maria WEBER married 1990, until 2000"), nullptr);
  std::map<std::string, int> uids;
  for (const Event& event : marriages.events) ++uids[event.uid];
  EXPECT_EQ(uids.size(), marriages.events.size());
}

// Every event carries an alarm for each reminder, in the order given, the day's ones at the time
// of day given; the other formats take none.
TEST_F(ExportTest, RemindersAreAlarmsOfEveryEvent) {
  const Calendar calendar = Parse(
      Export({"--remind", "3d", "--remind", "12h", "--remind", "3d", "--remind-at", "08:30"}).out);
  ASSERT_EQ(calendar.events.size(), 8u);
  for (const Event& event : calendar.events) {
    SCOPED_TRACE(event.summary);
    EXPECT_EQ(event.alarms,
              (std::vector<std::string>{"DISPLAY -P2DT15H30M " + event.summary + ", in 3 days",
                                        "DISPLAY -PT12H " + event.summary + ", in 12 hours"}));
  }
  const Calendar years = Parse(Export({"--years", "1", "--remind", "1d"}).out);
  const Event* anna = Find(years, "Anna MÜLLER turns 76");
  ASSERT_NE(anna, nullptr);
  EXPECT_EQ(anna->alarms,
            std::vector<std::string>{"DISPLAY -PT15H Anna MÜLLER turns 76, tomorrow"});
  EXPECT_TRUE(Parse(Export({}).out).events.front().alarms.empty());

  const struct {
    std::vector<std::string> options;
    const char* message;
  } kBad[] = {
      {{"--remind", "1d", "--format", "csv"}, "--remind is for the ics format only"},
      {{"--remind-at", "09:00"}, "--remind-at sets the time of the alarms that --remind adds"},
      {{"--remind", "2x"}, "--remind: '2x' is not a time before the event"},
      {{"--remind", "1d", "--remind-at", "9"}, "--remind-at: '9' is not a time of day"},
  };
  for (const auto& c : kBad) {
    SCOPED_TRACE(c.message);
    const CommandResult result = Export(c.options);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace qm::testing
