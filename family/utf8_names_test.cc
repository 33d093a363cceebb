// The commands' own part of the lists: names in UTF-8 with the surname's accented letters in
// capitals, host text made valid UTF-8, and the list names.
#include "family/utf8_names.h"

#include <gtest/gtest.h>

#include "family/list_names.h"

namespace qm::testing {
namespace {

TEST(CapitalsInUtf8Test, AccentedLettersBecomeCapitalsToo) {
  struct Case {
    const char* cp437;
    const char* utf8;
  };
  const Case cases[] = {
      {"m\x81ller", "MÜLLER"},  // ü, which code page 437 has as a capital too
      {"sch\x84"
       "fer",
       "SCHÄFER"},  // ä
      {"\x87"
       "a\xa4"
       "o",
       "ÇAÑO"},                           // ç, ñ
      {"\x82\x85\x8a\x83\xa0", "ÉÀÈÂÁ"},  // é à è â á, capitals code page 437 lacks but for É
      {"\x98", "Ÿ"},                      // ÿ
      {"stra\xe1"
       "e",
       "STRAßE"},  // ß has no capital of its own
      {"O'Brien-Smith 2", "O'BRIEN-SMITH 2"},
      {"\x9a\x8e", "ÜÄ"},  // capitals stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(CapitalsInUtf8(c.cp437), c.utf8);
  }
}

TEST(ValidUtf8Test, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  struct Case {
    const char* given;
    const char* valid;
  };
  const Case cases[] = {
      {"M\xc3\xbcller", "M\xc3\xbcller"},                        // UTF-8 stays
      {"M\xfcller", "M\xef\xbf\xbdller"},                        // Latin-1 ü
      {"\xc3", "\xef\xbf\xbd"},                                  // cut short
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
      {"\xf0\x9f\x8e\x82!", "\xf0\x9f\x8e\x82!"},                // four bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(ValidUtf8(c.given), c.valid);
  }
}

TEST(FamilyListTest, ListNamesRoundTrip) {
  for (const char* name :
       {"birthdays", "living-birthdays", "anniversaries", "current-anniversaries", "deaths"}) {
    SCOPED_TRACE(name);
    auto kind = FamilyListFromName(name);
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(InfoOf(*kind).name, name);
  }
  EXPECT_FALSE(FamilyListFromName("Birthdays").has_value());
  EXPECT_FALSE(FamilyListFromName("").has_value());
}

}  // namespace
}  // namespace qm::testing
