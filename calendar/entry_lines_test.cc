#include "calendar/entry_lines.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "host/common/words.h"

namespace qm {
namespace {

CalendarNames EnglishShortMonths() {
  CalendarNames names;
  names.shortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return names;
}

// The marks tell the kinds apart, and the number says what the kind counts.
TEST(EntryLinesTest, MarksOfEachKindAndOfAMovedDay) {
  struct Case {
    EntryKind kind;
    const char* names;
    const char* number;
    int movedFromDay;
    const char* line;
    const char* relation = "";
  };
  const Case kCases[] = {
      {EntryKind::kBirthday, "Anna MÜLLER", "76", 0, "Anna MÜLLER (grandmother) 76", "grandmother"},
      {EntryKind::kWedding, "Eva & Karl WEBER", "50", 29,
       "⚭ Eva & Karl WEBER (your parents) 50 (29 Feb)", "your parents"},
      {EntryKind::kBirthday, "Karl MÜLLER", "79", 29, "Karl MÜLLER 79 (29 Feb)"},
      {EntryKind::kBirthday, "Elisabeth SCHÄFER", "", 0, "Elisabeth SCHÄFER"},
      {EntryKind::kDeadBirthday, "Otto GONE", "1900", 0, "* Otto GONE 1900"},
      {EntryKind::kWedding, "Karl & Eva WEBER", "50", 0, "⚭ Karl & Eva WEBER 50"},
      {EntryKind::kDeath, "Otto GONE", "1999", 0, "† Otto GONE 1999"},
      {EntryKind::kDeath, "Otto GONE", "", 0, "† Otto GONE"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    CalendarEntry entry;
    entry.month = 2;
    entry.day = 28;
    entry.kind = c.kind;
    entry.names = c.names;
    entry.number = c.number;
    entry.movedFromDay = c.movedFromDay;
    entry.relation = c.relation;
    EXPECT_EQ(EntryLine(entry, EnglishShortMonths()), c.line);
  }
}

// A moved 29 February is marked in the words of the messages' language, with the calendar's
// own short month name.
TEST(EntryLinesTest, AMovedDayInGerman) {
  const std::string saved = std::setlocale(LC_MESSAGES, nullptr);
  ASSERT_TRUE(UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, "de_DE.UTF-8"))
      << "scripts/install-deps.sh makes it";
  CalendarEntry entry;
  entry.month = 2;
  entry.day = 28;
  entry.names = "Karl MÜLLER";
  entry.number = "79";
  entry.movedFromDay = 29;
  const std::string line = EntryLine(entry, EnglishShortMonths());
  UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, saved.c_str());
  EXPECT_EQ(line, "Karl MÜLLER 79 (29. Feb)");
}

// The legend names only the marks the calendar uses; a birthday's number only where one shows.
TEST(EntryLinesTest, TheLegendExplainsTheMarksInUse) {
  CalendarEntry birthday;
  birthday.names = "Anna MÜLLER";
  CalendarEntry death = birthday;
  death.kind = EntryKind::kDeath;
  EXPECT_EQ(MarksLegend({}), "");
  EXPECT_EQ(MarksLegend({birthday}), "");
  EXPECT_EQ(MarksLegend({death, birthday}), "† 1999: died 1999");
  birthday.number = "76";
  EXPECT_EQ(MarksLegend({death, birthday}), "76: age     † 1999: died 1999");
}

// A stand-in for the real breaking: widths by bytes, lines broken at the last blank; it keeps
// the text it was given.
struct LastBlank final : TextMeasure {
  double Width(std::string_view text, bool) const override {
    return static_cast<double>(text.size());
  }
  WrappedText Wrap(std::string_view text, double, double, double) const override {
    given = text;
    const size_t blank = text.rfind(' ');
    if (blank == std::string_view::npos) return {{std::string(text)}, false};
    return {{std::string(text.substr(0, blank)), std::string(text.substr(blank + 1))}, false};
  }
  mutable std::string given;
};

// At a width too narrow for the whole entry, the number goes down with the name before it,
// and a couple's "&" with the name after it.
TEST(EntryLinesTest, ANumberOrAnAmpersandIsNeverAloneOnALine) {
  CalendarEntry entry;
  entry.kind = EntryKind::kWedding;
  entry.names = "Karl & Eva WEBER";
  entry.number = "50";
  WrappedEntry wrapped(entry, EnglishShortMonths());
  EXPECT_EQ(wrapped.Lines(0, 240, LastBlank()),
            (std::vector<std::string>{"⚭ Karl & Eva", "WEBER 50"}));
  entry.names = "Karl WEBER & Eva";
  entry.number = "";
  WrappedEntry couple(entry, EnglishShortMonths());
  EXPECT_EQ(couple.Lines(0, 240, LastBlank()), (std::vector<std::string>{"⚭ Karl WEBER", "& Eva"}));
}

// Who it is wraps like the names' words, the number staying with its end.
TEST(EntryLinesTest, TheRelationWrapsAfterTheWholeName) {
  CalendarEntry entry;
  entry.names = "Karl WEBER";
  entry.number = "40";
  entry.relation = "first cousin once removed";
  WrappedEntry wrapped(entry, EnglishShortMonths());
  EXPECT_EQ(wrapped.Lines(0, 240, LastBlank()),
            (std::vector<std::string>{"Karl WEBER (first cousin once", "removed) 40"}));
}

// A double name is not broken at its hyphen where it fits a line, and shows its own hyphen.
TEST(EntryLinesTest, ADoubleNameBreaksAtItsHyphenOnlyWhereItMust) {
  CalendarEntry entry;
  entry.names = "Anna MÜLLER-LÜDENSCHEIDT";  // the surname 21 bytes wide: 252 at size 12
  struct Case {
    double width;
    const char* given;  // to the line breaking
    int flaws;
  };
  for (const Case& c :
       {Case{270, "Anna MÜLLER\u2011LÜDENSCHEIDT", 0}, Case{200, "Anna MÜLLER-LÜDENSCHEIDT", 1}}) {
    SCOPED_TRACE(c.width);
    const LastBlank measure;
    WrappedEntry wrapped(entry, EnglishShortMonths());
    EXPECT_EQ(wrapped.Lines(0, c.width, measure),
              (std::vector<std::string>{"Anna", "MÜLLER-LÜDENSCHEIDT"}));
    EXPECT_EQ(measure.given, c.given);
    EXPECT_EQ(wrapped.Flaws(0), c.flaws);
  }
}

}  // namespace
}  // namespace qm
