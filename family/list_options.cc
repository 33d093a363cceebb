// The list and the day a command is given.
#include "family/list_options.h"

#include <ctime>

#include "host/common/command_line.h"

namespace qm {

ListKind ListOption(const char* value) {
  if (auto kind = FamilyListFromName(value)) return *kind;
  throw UsageError(std::string("unknown list '") + value + "' (lists: " + FamilyListNames() + ")");
}

CalendarDate DateOption(const char* option, const char* value) {
  if (auto date = ParseIsoDate(value)) return *date;
  throw UsageError(std::string("--") + option + ": '" + value +
                   "' is not a date of the form YYYY-MM-DD");
}

CalendarDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace qm
