// Choosing the entries of a list and putting them in calendar order.
#pragma once

#include "flow/run_state.h"
#include "platform/machine.h"

namespace qm {

inline constexpr int16_t kMaxLivingAge = 105;
inline constexpr int16_t kMaxMarriageYears = 84;
inline constexpr int32_t kMaxListRecords = 16383;

// Creates the entry arrays afresh and fills them for state.listKind (1-4). Throws RunError
// "Subscript out of range" for a record count above 16,383 or below 0.
void CollectEntries(Machine& machine, RunState& state);
// Shell sort of entries 1..entryCount by key.
void SortEntries(RunState& state);

}  // namespace qm
