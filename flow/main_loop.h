// The program: start-up, the title screen and the chain of menus, until the user leaves from the
// list menu or a failure ends the run.
#pragma once

#include "platform/machine.h"

namespace qm {

// Runs the program on the machine; returns the exit status (0 normal end, 1 after a failure).
int RunQuillmark(Machine& machine);

}  // namespace qm
