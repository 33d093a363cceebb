// The lists the commands make, as the command line names them: the list core's kinds
// (lists/list_settings.h), the four of the interactive program's menu and the death dates,
// which only the commands offer. What a list celebrates decides its wording.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lists/list_settings.h"

namespace qm {

// What a list celebrates, and so how its entries are worded.
enum class Occasion { kBirthday, kWedding, kDeath };

struct FamilyListInfo {
  ListKind kind;
  std::string_view name;   // as given on the command line: "birthdays", "living-birthdays", ...
  std::string_view title;  // for a calendar's name: "All birthdays", ... (English; Tr it)
  Occasion occasion;
};

// "birthdays", "living-birthdays", "anniversaries", "current-anniversaries", "deaths".
std::optional<ListKind> FamilyListFromName(std::string_view name);
const FamilyListInfo& InfoOf(ListKind kind);
// The list names joined by ", ", for messages and help.
std::string FamilyListNames();

}  // namespace qm
