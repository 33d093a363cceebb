// Reads a GEDCOM file (5.5, 5.5.1, 5.5.5 or 7.0, and what the common programs write beyond
// them) in one pass (or, a large file, in parts side by side, to the same result),
// keeping only what a list needs:
//
//   INDI  its xref; the first SEX (M or F; anything else as not recorded); the first NAME, its
//         line split at the slashes ("Anna Maria /Müller/"), its pieces where the line gives
//         no surname (gedcom/gedcom_names.h); the first BIRT's DATE; dead when any DEAT, BURI
//         or CREM is there, dated or not ("1 DEAT Y"); the first DEAT's DATE
//   FAM   its xref; the first HUSB and WIFE (either may be missing); its CHIL lines, each
//         child once, and the people whose FAMC lines name the family where its CHIL lines
//         leave them out; the first MARR's DATE; divorced when a DIV or ANUL is there
//   HEAD  the CHAR and GEDC VERS that say how the texts are written, the SOUR that wrote it
//
// Every other record, tag and custom _TAG streams past; reading ends at TRLR. A line that
// cannot be read, a date that is no GEDCOM date, a spouse the file does not hold: a warning,
// and the rest read. Only bytes that are no GEDCOM file at all, or a failing read, fail.
#pragma once

#include <cstdint>
#include <string>

#include "gedcom/byte_source.h"
#include "gedcom/gedcom_limits.h"
#include "gedcom/gedcom_tree.h"
#include "gedcom/gedcom_warnings.h"

namespace qm::gedcom {

// What the file's header says of it.
struct GedcomHeader {
  std::string version;  // GEDC VERS: "5.5.1", "7.0", ... (empty when not given)
  std::string charset;  // CHAR as written (empty when not given)
  std::string program;  // SOUR: the program that wrote the file
};

struct GedcomRead {
  GedcomTree tree;
  GedcomHeader header;
};

// Fills read from the bytes; false when they are no GEDCOM file ("not a GEDCOM file": they do
// not begin with "0 HEAD", after an optional byte order mark; a ZIP archive is said to be one)
// or reading them failed (the system's message), with error saying so.
bool ReadGedcom(ByteSource& source, GedcomWarnings& warnings, GedcomRead& read, std::string& error);

// How a file is read: a large one in parts, each by a thread of its own, the parts joined into
// what one pass would have given (the same tree, the same warnings).
// The limits behind the defaults are in gedcom_limits.h.
struct GedcomReadOptions {
  unsigned threads = 0;             // 0: the processors the process may use, 8 at most
  uint64_t partsFrom = kPartsFrom;  // smaller files are read in one pass
  uint64_t partBytes = 0;           // 0: four parts a thread, of 4 MiB at least
};

// The same for the file at path, opened for reading only. A file that changes while it is read
// (cut short, or grown) fails with "the file changed while it was read".
bool ReadGedcomFile(const std::string& path, GedcomWarnings& warnings, GedcomRead& read,
                    std::string& error, const GedcomReadOptions& options = {});
// The same for a file opened already (its size taken when it was opened), not yet read.
bool ReadGedcomFile(FileByteSource& file, GedcomWarnings& warnings, GedcomRead& read,
                    std::string& error, const GedcomReadOptions& options = {});

}  // namespace qm::gedcom
