// What the reader kept of a file, written out one tab-separated line a person or family, for
// comparing two readings (ours and another program's, or ours in one pass and in parts):
//
//   P  xref  given names  surname  suffix  birth  dead (0/1)  death  sex (M, F or U)
//   F  xref  husband's xref  wife's xref  marriage  divorced (0/1)  children's xrefs (a,b,c)
//
// where a date is "qualifier|day|month|year|second-year|calendar|BCE|text". With lines, each
// line ends with a tab and the record's line number.
#pragma once

#include <string>

#include "gedcom/gedcom_tree.h"

namespace qm::gedcom {

std::string DumpTree(const GedcomTree& tree, bool lines);

}  // namespace qm::gedcom
