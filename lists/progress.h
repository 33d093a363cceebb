// The progress display on rows 24 and 25 of the drawing page.
#pragma once

#include <cstdint>

#include "flow/run_state.h"
#include "platform/machine.h"

namespace qm {

void ShowProgress(Machine& machine, const RunState& state, int32_t position, int32_t total);

}  // namespace qm
