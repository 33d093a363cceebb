// The terminal's line discipline (termios) while the program has it: the modes it found, given
// back on every way out (also from a signal handler), and the program's own modes, set when the
// session opens and again whenever the program continues after a stop (the shell that stopped it
// has put its own modes in place meanwhile). The program's modes are curses' cbreak/noecho with
// flow control, Ctrl+\ (quit) and the IEXTEN keys turned off so those keys reach the program as
// PC control codes, while Ctrl+C still raises SIGINT and so ends the program, and the terminal's
// suspend key (Ctrl+Z, unless `stty susp` says otherwise) still raises SIGTSTP and so hands the
// terminal to the shell, whatever type-ahead is waiting before it.
#pragma once

namespace qm {

// Notes the terminal's modes as they are, to give back later.
void SaveOriginalModes();
// Gives the noted modes back. Async-signal-safe.
void RestoreOriginalModes() noexcept;
// Sets the program's modes on the terminal as it is now (after curses' cbreak and noecho) and
// notes them; false when the terminal has no modes to set.
bool SetProgramModes();
// Sets the noted program's modes again.
void SetProgramModesAgain();
// Discards what was typed into the program and not read, so that it does not reach the shell.
// Async-signal-safe.
void DiscardTypeAhead() noexcept;
// Whether the program's process group has the terminal (a program continued with `bg` does not:
// setting modes would stop it again).
bool InTheForeground();

}  // namespace qm
