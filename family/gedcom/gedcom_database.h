// A GEDCOM file as the family layer reads it: the tree read once (gedcom/gedcom_reader.h), and
// what names each person and family. GEDCOM names its records by xref ("@I0042@"), and so do
// the lists ("I0042"). The calendars' UIDs come from a record's own UID (7.0) or _UID (5.5.1),
// which outlives another program's renumbering, where it has one that a calendar UID can hold
// and no other record of its kind shares; else from its xref and content.
//
// Within the family layer each record also goes by a number (its xref's last digits, or its
// place), which no output shows.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "gedcom/gedcom_reader.h"

namespace qm {

// The number an xref goes by: its last run of digits, when that is 1 to 2^31 - 1; else position.
int32_t RecordNumberOf(std::string_view xref, size_t position);

struct GedcomDatabase {
  gedcom::GedcomRead read;

  // The numbers by the tree's indexes, read from the xrefs when asked for (a few digits).
  int32_t PersonNumber(size_t index) const {
    return RecordNumberOf(read.tree.personXref(index), index);
  }
  int32_t FamilyNumber(size_t index) const {
    return RecordNumberOf(read.tree.familyXref(index), index);
  }

  // The people and families whose UID another of their kind has too: theirs is not used.
  std::unordered_set<size_t> sharedPersonUids, sharedFamilyUids;
};

// A record's UID as a calendar UID holds it: letters, digits, "-", "_", "." and ":" (braces
// around it dropped), at most 100 characters, in small letters; "" for one that is not so.
std::string CalendarUidOf(std::string_view uid);

// Reads the GEDCOM file at path. Failures are CommandFailure("NAME: MESSAGE")
// (host/common/command_line.h), NAME the file's name in the warnings (as the user gave it); the
// warnings are for the caller to show.
std::shared_ptr<const GedcomDatabase> ReadGedcomDatabase(const std::string& path,
                                                         gedcom::GedcomWarnings& warnings);

}  // namespace qm
