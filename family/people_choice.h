// Whom a command's list keeps and whom its words are for, as its command line says:
//   --home PERSON        the person the calendar is for: each entry says who they are to them
//   --relatives N        the home person's blood relatives within N degrees, and their spouses
//   --descendants        the home person's descendants, and their spouses
//   --ancestors          the home person's ancestors
//   --surname NAME       people of that surname (as often as wanted)
//   --no-relations       no words
// The family filters (relatives, descendants, ancestors) are joined: a person any of them keeps
// is kept. Surnames are joined among themselves and narrow what the family filters keep. A
// wedding is kept when either spouse is. The home person and the family filters need a tree's
// family links (a GEDCOM file's); surnames are read from every kind of database.
#pragma once

#include <string>
#include <vector>

namespace qm {

struct PeopleChoice {
  std::string home;    // "" for none: an xref ("I42", "@I42@") or a name as shown
  int relatives = -1;  // -1 when not asked for
  bool descendants = false;
  bool ancestors = false;
  std::vector<std::string> surnames;
  bool relationWords = true;
  // --warnings all: every warning of a GEDCOM file's reading is shown, not the first few.
  bool everyWarning = false;

  bool FamilyFilter() const { return relatives >= 0 || descendants || ancestors; }
  bool Filters() const { return FamilyFilter() || !surnames.empty(); }
  // Whether the family links are needed.
  bool NeedsLinks() const { return !home.empty() || FamilyFilter(); }
};

}  // namespace qm
