// quillmark calendar: a wall calendar of a year as a PDF, one landscape sheet a month with
// each entry of the chosen lists in its day's cell.
//   quillmark calendar [--year YYYY] [--list LIST]... [--week-starts monday|sunday|saturday]
//                      [--paper NAME] [--output FILE | --printer [QUEUE]] DIR
// Read-only like every command; failures as the other commands report them
// (host/common/command_line.h).
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/printer/paper_size.h"
#include "platform/host_file_system.h"

namespace qm {

// The year a calendar made today is for: this year, and from 1 December on the coming one,
// which is the calendar a user then pins up.
int DefaultCalendarYear(std::chrono::year_month_day today);

// Prints the PDF that render makes for the queue's paper on the CUPS queue ("" the default
// destination) as a job named title, as PrintPdfDocument (host/printer/cups_printer_sink.h)
// does, saying through notice what a long wait on the print server waits for; failures throw
// RunError. Handed in by the caller, so that only a run that prints loads the CUPS client.
using CalendarPrinter = void (*)(const std::string& queue, const std::string& title,
                                 const std::function<std::string(PaperSize)>& render,
                                 const std::function<void(const std::string&)>& notice);

// What the calendar is handed by its caller (app/): the host's files, through which the
// database is read, and the printing on a queue.
struct CalendarHost {
  HostFileSystem& files;
  CalendarPrinter printPdf;
};

// arguments[0] is "calendar". Returns the exit status. outIsStandardOutput: out writes to the
// process's standard output, which is refused when it is a terminal (it cannot take a PDF).
// Run on the standard streams (host/common/command_output.h), the PDF reaches standard output
// only once it is whole.
int RunCalendar(const CalendarHost& host, const std::vector<std::string>& arguments,
                std::ostream& out, std::ostream& err, bool outIsStandardOutput = false);

}  // namespace qm
