// The report writer: the sorted list on the screen page by page, on the printer with titles and
// form feeds, or in the report file (output channel 1, closed here).
#pragma once

#include "flow/run_state.h"
#include "platform/machine.h"

namespace qm {

void WriteReport(Machine& machine, RunState& state);

}  // namespace qm
