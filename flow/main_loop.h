// The program: start-up, the title screen and the chain of menus (database location, output
// destination, list kind), until the user leaves from the list menu or a failure ends the run.
// The lists themselves are made by lists/, the menus drawn by ui/window_box.
#pragma once

#include "flow/run_state.h"
#include "platform/machine.h"

namespace qm {

// Runs the program on the machine over a run state that the caller owns (main() reports the
// failure's message again from it, a test looks at it afterwards); returns the exit status: 0
// when the user leaves from the list menu, 1 when a failure ended the run (its message shown,
// and for a run-time error a key awaited after "Hit any key to return to system").
//
// How a run ends, layer by layer: everything below throws RunError for a failure of the PC or
// the program (the host adapters turn their own failures into one where they meet the PC's
// services), and this catches it. The host may end the run from inside any poll of the keyboard
// or the mouse, or any unit of work, by throwing its own shutdown (TerminalShutdown, for a
// signal or the end of terminal input), which is no std::exception and passes through the
// program unseen, to main().
int RunQuillmark(Machine& machine, RunState& state);

}  // namespace qm
