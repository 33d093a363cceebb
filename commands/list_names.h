// The lists the commands make, as the command line names them: the four lists of the
// interactive program's menu and the death dates, which only the commands offer. Each is one of
// the list core's kinds (lists/list_settings.h); what a list celebrates decides its wording.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

enum class FamilyListKind {
  kBirthdays,             // the interactive "All birthdays"
  kLivingBirthdays,       // "Birthdays only for those living"
  kAnniversaries,         // "All marriages"
  kCurrentAnniversaries,  // "Marriages only for those living"
  kDeaths,                // every individual not marked "D" whose death date gives day and month
};

// What a list celebrates, and so how its entries are worded.
enum class Occasion { kBirthday, kWedding, kDeath };

struct FamilyListInfo {
  FamilyListKind kind;
  std::string_view name;   // as given on the command line: "birthdays", "living-birthdays", ...
  std::string_view title;  // for a calendar's name: "All birthdays", ... (English; Tr it)
  Occasion occasion;
  int16_t listKind;  // the list core's kind
};

// "birthdays", "living-birthdays", "anniversaries", "current-anniversaries", "deaths".
std::optional<FamilyListKind> FamilyListFromName(std::string_view name);
const FamilyListInfo& InfoOf(FamilyListKind kind);
// The list names joined by ", ", for messages and help.
std::string FamilyListNames();

}  // namespace qm
