// A GEDCOM file as the family layer reads it: the tree read once (gedcom/gedcom_reader.h), and
// the record number each person and family goes by in the lists. GEDCOM names its records by
// xref ("@I0042@"); a list shows the number in it (42), as it shows a PAF record's RIN, and a
// record whose xref holds no number (or one too large) goes by its place among the file's
// records of its kind, from 1. The calendars' UIDs hash the xref itself besides, so that two
// records whose xrefs share a number ("@I42@", "@P42@") are two events.
#pragma once

#include <memory>
#include <string>
#include <string_view>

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
};

// Reads the GEDCOM file at path (given as the user named it: the warnings say so). Failures are
// CommandFailure("PATH: MESSAGE") (host/common/command_line.h); the warnings are for the caller
// to show.
std::shared_ptr<const GedcomDatabase> ReadGedcomDatabase(const std::string& path,
                                                         gedcom::GedcomWarnings& warnings);

}  // namespace qm
