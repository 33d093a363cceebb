// The database, the list and the day a command is given.
#include "commands/options/list_options.h"

#include <algorithm>
#include <ctime>

#include "host/common/command_line.h"
#include "host/common/words.h"

namespace qm {

DatabasePath DatabaseOperand(const std::string& command, const std::vector<std::string>& operands) {
  if (operands.empty())
    throw UsageError(Tr("the database (a directory or a GEDCOM file) is missing"));
  if (operands.size() > 1) {
    throw UsageError(Format(Tr("one database only: '%s'"), operands[1].c_str()));
  }
  if (operands[0].empty()) {
    throw UsageError(Tr("the database's name is empty (give a directory or a GEDCOM file)"));
  }
  DatabasePath database = FindDatabase(operands[0]);
  database.command = command;
  return database;
}

std::vector<ListKind> DefaultLists() { return {kLivingBirthdays, kLivingMarriages}; }

int LivingLimitOption(const char* value) { return NumberOption("living-limit", value, 1, 150); }

ListKind ListOption(const char* value) {
  if (auto kind = FamilyListFromName(value)) return *kind;
  throw UsageError(Format(Tr("unknown list '%s' (lists: %s)"), value, FamilyListNames().c_str()));
}

void AddListOption(std::vector<ListKind>& lists, const char* value) {
  const ListKind list = ListOption(value);
  if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
}

std::vector<ListKind> ListsToRead(const std::vector<ListKind>& given,
                                  const std::vector<ListKind>& defaults) {
  const std::vector<ListKind>& lists = given.empty() ? defaults : given;
  auto has = [&](ListKind kind) {
    return std::find(lists.begin(), lists.end(), kind) != lists.end();
  };
  std::vector<ListKind> read;
  for (const ListKind kind : lists) {
    if (kind == kLivingBirthdays && has(kAllBirthdays)) continue;
    if (kind == kLivingMarriages && has(kAllMarriages)) continue;
    read.push_back(kind);
  }
  return read;
}

CalendarDate DateOption(const char* option, const char* value) {
  if (auto date = ParseIsoDate(value)) return *date;
  throw UsageError(Format(Tr("--%s: '%s' is not a date of the form YYYY-MM-DD"), option, value));
}

CalendarDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace qm
