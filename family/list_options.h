// What the commands' command lines say of a list: which list (--list) and the day counted from
// (--from, or today). Each bad value throws UsageError naming the option.
#pragma once

#include "family/calendar_dates.h"
#include "family/list_names.h"

namespace qm {

ListKind ListOption(const char* value);
CalendarDate DateOption(const char* option, const char* value);

// The local date today.
CalendarDate Today();

}  // namespace qm
