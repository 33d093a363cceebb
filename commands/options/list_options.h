// What the commands' command lines say of a database and a list: the database operand, which
// list (--list) and the day counted from (--from, or today). Each bad value throws UsageError
// naming the option.
#pragma once

#include <string>
#include <vector>

#include "family/calendar_dates.h"
#include "family/database/database_list.h"
#include "family/list_names.h"

namespace qm {

// The one database operand of command (export, upcoming, calendar: the messages suggest it with
// another operand), as family/database/database_list.h finds it (FindDatabase); none, an empty
// one or more than one is a UsageError.
DatabasePath DatabaseOperand(const std::string& command, const std::vector<std::string>& operands);

// The lists a command reads when it is given none, for every command alike: the birthdays of
// the living and the current marriages.
std::vector<ListKind> DefaultLists();
// --living-limit YEARS: the most years of age of one who counts as living (1 to 150).
int LivingLimitOption(const char* value);

ListKind ListOption(const char* value);
// --list given once or more: adds the list to lists unless it is there already.
void AddListOption(std::vector<ListKind>& lists, const char* value);
// The lists to read: those given, or defaults when none was; a list of the living is left out
// beside the whole list it is part of (living-birthdays beside birthdays), whose entries it
// would only give a second time.
std::vector<ListKind> ListsToRead(const std::vector<ListKind>& given,
                                  const std::vector<ListKind>& defaults);
CalendarDate DateOption(const char* option, const char* value);

// The local date today.
CalendarDate Today();

}  // namespace qm
