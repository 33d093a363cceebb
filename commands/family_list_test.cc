// The commands' own part of the lists: names in UTF-8 with the surname's accented letters in
// capitals, and the list names.
#include "commands/family_list.h"

#include <gtest/gtest.h>

namespace qm::testing {
namespace {

TEST(CapitalsInUtf8Test, AccentedLettersBecomeCapitalsToo) {
  struct Case {
    const char* cp437;
    const char* utf8;
  };
  const Case cases[] = {
      {"m\x81ller", "MÜLLER"},            // ü, which code page 437 has as a capital too
      {"sch\x84" "fer", "SCHÄFER"},       // ä
      {"\x87" "a\xa4" "o", "ÇAÑO"},       // ç, ñ
      {"\x82\x85\x8a\x83\xa0", "ÉÀÈÂÁ"},  // é à è â á, capitals code page 437 lacks but for É
      {"\x98", "Ÿ"},                      // ÿ
      {"stra\xe1" "e", "STRAßE"},         // ß has no capital of its own
      {"O'Brien-Smith 2", "O'BRIEN-SMITH 2"},
      {"\x9a\x8e", "ÜÄ"},                 // capitals stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(CapitalsInUtf8(c.cp437), c.utf8);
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
