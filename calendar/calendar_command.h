// quillmark calendar: a wall calendar of a year as a PDF, one landscape sheet a month with
// each entry of the chosen lists in its day's cell.
//   quillmark calendar [--year YYYY] [--list LIST]... [--week-starts monday|sunday|saturday]
//                      [--paper NAME] [--output FILE | --printer [QUEUE]] DIR
// Read-only like every command; failures as the other commands report them (commands.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "lists/occurrences.h"

namespace qm {

// The year a calendar made today is for: this year, and from 1 December on the coming one,
// which is the calendar a user then pins up.
int DefaultCalendarYear(CalendarDate today);

// arguments[0] is "calendar". Returns the exit status. outIsStandardOutput: out writes to the
// process's standard output, which is refused when it is a terminal (it cannot take a PDF).
int RunCalendar(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                bool outIsStandardOutput = false);

// RunCalendar as the executable runs it, on standard output and standard error: a signal that
// ends it removes its unfinished output file, and a file size limit is "Disk full". The PDF
// reaches standard output only once it is whole.
int RunCalendarOnStandardStreams(const std::vector<std::string>& arguments);

}  // namespace qm
