// The remind(1) and calendar(1) lines: what each tool would read as something else is written
// so that it shows as it is (the tools themselves read them in tests/binary/check_daily_tools.py).
#include "commands/daily_formats.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(DailyFormatsTest, WhatTheToolsWouldReadOtherwiseIsWrittenToShowAsItIs) {
  struct Case {
    const char* text;
    const char* remind;
    const char* calendar;
  };
  const Case kCases[] = {
      {"Anna MÜLLER turns 76", "REM 2027-03-05 MSG Anna MÜLLER turns 76\n",
       "03/05\tAnna MÜLLER turns 76\n"},
      {"100% [sic] a\\b", "REM 2027-03-05 MSG 100%% [\"[\"]sic] a[\"\\\\\"]b\n",
       "03/05\t100% [sic] a\\b\n"},
      {"A /* B */ 1950/1951", "REM 2027-03-05 MSG A /* B */ 1950/1951\n",
       "03/05\tA / * B */ 1950/1951\n"},
      {"two\nlines\r", "REM 2027-03-05 MSG two lines \n", "03/05\ttwo lines \n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RemindLine(MakeDate(2027, 3, 5), c.text), c.remind);
    EXPECT_EQ(CalendarLine(MakeDate(2027, 3, 5), c.text), c.calendar);
  }
  EXPECT_EQ(RemindLine(MakeDate(9999, 12, 31), "x"), "REM 9999-12-31 MSG x\n");
}

}  // namespace
}  // namespace qm
