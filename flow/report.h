// The report writer: the sorted list on the screen page by page, on the printer with titles and
// form feeds, or in the report file (output channel 1, closed here). Each entry's record is read
// again (paf/record_files), its date turned into text (paf/packed_dates) and the names composed
// (paf/names).
//
// A line is the date text from column 1, blanks to column 20, then entryText; a date text of
// 20 characters or more ends its own line and entryText starts at column 20 of the next.
// entryText is the record number right-aligned in five characters and a blank, then
//   birthdays     the person's name
//   anniversaries "NAME (RIN) and " or "Unknown and " for RIN 0, then "NAME (RIN)" or "Unknown"
//
// Screen (7 on 1): the heading on row 1, one row per entry; an entryText longer than 60 is
// split after its last blank within the first 60 characters, the rest from column 26 of the
// next row. Every row an entry takes counts a line: a long date text's own row, the split
// entry's second row, each row that text past column 80 runs on to. An entry that would bring
// the count past 23 starts a new page first; at 22 lines or more after an entry the page ends
// too: "Hit any key to continue", a key, a cleared screen and the heading again. Row 25 is never
// written.
// Printer: an empty line and the heading block (an empty line, the title, two empty lines, the
// heading); 54 entries a page, then a form feed and the heading block; DC2 (18), form feed (12)
// and a line end at the end, then the job is ended. ShowProgress before every entry.
// File: the heading and one line per entry, no paging; the file is closed at the end and
// outputChannel set to -1. ShowProgress before every entry.
// Printer and file lines end CR LF, each entry written with one call.
#pragma once

#include "lists/list_entries.h"
#include "lists/list_settings.h"
#include "platform/dos_files.h"
#include "platform/machine.h"

namespace qm {

// Writes the whole report of settings.listKind to settings.outputTarget: the screen,
// the printer or the report file in outputChannel, which is closed and set to -1.
// Failures of the printer or the file are RunErrors and leave the report unfinished.
void WriteReport(Machine& machine, const ListSettings& settings, const ListEntries& entries,
                 DosFiles::Handle& outputChannel);

}  // namespace qm
