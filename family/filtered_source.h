// A family list with only some of another's entries, in the same order: those a test of the
// entry keeps (a surname filter over a PAF 2.x database's list). Every entry is read once when
// the list is made; the rest is the other source's, by the kept entries' indexes.
#pragma once

#include <functional>
#include <memory>

#include "family/family_source.h"

namespace qm {

// keeps is asked of every entry of source once, here; its reads fail as source's do.
std::unique_ptr<FamilySource> MakeFilteredSource(
    std::unique_ptr<FamilySource> source, const std::function<bool(const FamilyEntry&)>& keeps);

}  // namespace qm
