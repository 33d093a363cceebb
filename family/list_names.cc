// The table of the commands' lists.
#include "family/list_names.h"

#include <array>

#include "host/common/words.h"

namespace qm {

namespace {

constexpr std::array<FamilyListInfo, 5> kLists = {{
    {kAllBirthdays, "birthdays", N_("All birthdays"), Occasion::kBirthday},
    {kLivingBirthdays, "living-birthdays", N_("Birthdays of the living"), Occasion::kBirthday},
    {kAllMarriages, "anniversaries", N_("All wedding anniversaries"), Occasion::kWedding},
    {kLivingMarriages, "current-anniversaries", N_("Current wedding anniversaries"),
     Occasion::kWedding},
    {kAllDeaths, "deaths", N_("Death anniversaries"), Occasion::kDeath},
}};

}  // namespace

std::optional<ListKind> FamilyListFromName(std::string_view name) {
  for (const FamilyListInfo& info : kLists) {
    if (info.name == name) return info.kind;
  }
  return std::nullopt;
}

const FamilyListInfo& InfoOf(ListKind kind) {
  for (const FamilyListInfo& info : kLists) {
    if (info.kind == kind) return info;
  }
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
