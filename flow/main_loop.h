// The program: start-up, the title screen and the chain of menus (database location, output
// destination, list kind), until the user leaves from the list menu or a failure ends the run.
// The lists themselves are made by lists/, the menus drawn by ui/window_box.
#pragma once

#include "flow/run_state.h"
#include "platform/machine.h"

namespace qm {

// Runs the program on the machine; returns the exit status: 0 when the user leaves from the
// list menu, 1 when a failure ended the run (its message shown, and for a run-time error a key
// awaited after "Hit any key to return to system").
int RunQuillmark(Machine& machine);

// The same over a run state that the caller owns, so that a test can look at it afterwards.
int RunQuillmark(Machine& machine, RunState& state);

}  // namespace qm
