// The family links of a GEDCOM tree as the family layer walks them (family/family_graph.h).
#pragma once

#include "family/family_graph.h"
#include "gedcom/gedcom_tree.h"

namespace qm {

FamilyGraph FamilyGraphOf(const gedcom::GedcomTree& tree);

}  // namespace qm
