// The locale the terminal is drawn in: the character type from the user's environment (so that
// curses writes UTF-8 only to a terminal set up for it), everything else "C" (numbers and letter
// case as the program expects).
#pragma once

namespace qm {

// Sets the locale; returns whether glyphs and typed text are UTF-8. A UTF-8 locale that the
// environment asks for and that is not installed is taken as C.UTF-8.
bool ChooseTerminalLocale();

}  // namespace qm
