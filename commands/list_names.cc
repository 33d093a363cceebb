// The table of the commands' lists.
#include "commands/list_names.h"

#include <array>

#include "commands/words.h"
#include "lists/list_settings.h"

namespace qm {

namespace {

constexpr std::array<FamilyListInfo, 5> kLists = {{
    {FamilyListKind::kBirthdays, "birthdays", N_("All birthdays"), Occasion::kBirthday,
     kAllBirthdays},
    {FamilyListKind::kLivingBirthdays, "living-birthdays", N_("Birthdays of the living"),
     Occasion::kBirthday, kLivingBirthdays},
    {FamilyListKind::kAnniversaries, "anniversaries", N_("All wedding anniversaries"),
     Occasion::kWedding, kAllMarriages},
    {FamilyListKind::kCurrentAnniversaries, "current-anniversaries",
     N_("Current wedding anniversaries"), Occasion::kWedding, kLivingMarriages},
    {FamilyListKind::kDeaths, "deaths", N_("Death anniversaries"), Occasion::kDeath, kAllDeaths},
}};

}  // namespace

// The match is exact, case included; any other text gives nullopt.
std::optional<FamilyListKind> FamilyListFromName(std::string_view name) {
  for (const FamilyListInfo& info : kLists) {
    if (info.name == name) return info.kind;
  }
  return std::nullopt;
}

const FamilyListInfo& InfoOf(FamilyListKind kind) {
  for (const FamilyListInfo& info : kLists) {
    if (info.kind == kind) return info;
  }
  // Reached only for a kind without a row, so a new kind needs its row above.
  return kLists[0];
}

std::string FamilyListNames() {
  std::string names;
  for (const FamilyListInfo& info : kLists) {
    if (!names.empty()) names += ", ";
    names += info.name;
  }
  return names;
}

}  // namespace qm
