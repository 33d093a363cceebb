// The key strings terminfo gives for a terminal, read through ncurses: for the keys of the
// terminals the common sequences leave out. Only strings that begin with an escape (or the
// 8-bit CSI or SS3, written here as ESC [ and ESC O) are taken, so no key string can stand for
// typed text.
#pragma once

#include <string>
#include <vector>

#include "host/terminal/key_table.h"

namespace qm {

// Empty for a terminal terminfo does not know. While a curses screen is open on another
// terminal, terminfo is not consulted (loading a description would disturb the screen's).
std::vector<KeySequence> TerminfoKeySequences(const std::string& terminalName);

}  // namespace qm
