// The signals while the program has the terminal. SIGINT, SIGTERM and SIGHUP only set a flag; the
// host's polls and waits see it and end the run. A second one while the program is not polling,
// a crash, and every other signal that ends a program by default (SIGQUIT, SIGUSR1, SIGALRM,
// SIGXCPU, ..., which then end it with their own status) give the terminal back from the handler
// first. SIGTSTP gives the terminal back and stops the program; SIGCONT (after SIGTSTP or
// SIGSTOP) and SIGWINCH set flags for the host, which sets the terminal up again or takes the
// new size. Every flag also wakes the host's sleep through a self-pipe.
#pragma once

#include <string>

namespace qm {

// Takes the signals; giveBack is what the handlers call to give the terminal back
// (async-signal-safe). False with a message when the wake pipe cannot be made.
bool TakeTerminalSignals(void (*giveBack)(), std::string& error);
// What a signal that ends the program from its handler does first, before the terminal is given
// back (async-signal-safe): the composition root sets it, as removing the files not yet
// complete that the printer writes (host/common/replacing_file.h).
void SetEndingSignalCleanUp(void (*cleanUp)());
// Gives every signal back its default or earlier action.
void GiveBackTerminalSignals();

// Readable once a flag was set; ClearWake() empties it.
int WakeDescriptor();
void ClearWake();

// The signal (SIGINT, SIGTERM or SIGHUP) that asked the program to end, or 0.
int PendingEndSignal();
// True once after the terminal changed size.
bool TakeResized();
// True once after the program continued from a stop.
bool TakeContinued();

}  // namespace qm
