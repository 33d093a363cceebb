// A person's name from a GEDCOM NAME structure: the NAME line is what the person is called, its
// slashes around the surname with the surname's articles and pieces ("Catherine /de Médicis/",
// "Lewis /Garner von Zieliński/ Sr"); what follows the surname is a suffix, and a name with
// nothing before the surname has its given names after it ("/Nagy/ Ferenc") unless NSFX says
// they are its suffix ("/史/ 太君").
//
// The pieces below the line (NPFX, GIVN, SPFX, SURN, NSFX) are read only where the line gives
// no surname ("1 NAME John", "1 NAME John //"), or where its slashes cannot be read: more than
// two ("Henry (4th/3rd Baron) /FitzHUGH/"), or one that the pieces' SURN says is no surname's.
// Then the surname is SPFX and SURN joined, the given names NPFX and GIVN, the suffix NSFX; a
// piece not given is taken from the line, whose last two slashes are then the surname's, and a
// line without slashes loses the words it shares with SURN and NSFX, so that no surname is
// shown twice. Each part has its blanks at the ends removed and each run inside made one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::gedcom {

// The pieces of a NAME, each decoded (UTF-8), as written; nullopt where not given.
struct NamePieces {
  std::optional<std::string> prefix;         // NPFX: "Dr."
  std::optional<std::string> given;          // GIVN
  std::optional<std::string> surnamePrefix;  // SPFX: "de", "van der"
  std::optional<std::string> surname;        // SURN
  std::optional<std::string> suffix;         // NSFX: "Jr."
};

struct PersonName {
  std::string given;
  std::string surname;  // as written: the lists put it in capitals
  std::string suffix;
};

PersonName NameOf(std::string_view line, const NamePieces& pieces);

// Blanks (and tabs) at the ends removed and each run of them inside made one blank.
std::string CollapsedBlanks(std::string_view text);

}  // namespace qm::gedcom
