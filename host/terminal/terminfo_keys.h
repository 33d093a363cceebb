// The key strings terminfo gives for a terminal, read through ncurses: for the keys of the
// terminals the common sequences leave out. Only strings that begin with an escape (or the
// 8-bit CSI or SS3, written here as ESC [ and ESC O) are taken, so no key string can stand for
// typed text.
#pragma once

#include <string>
#include <vector>

#include "host/terminal/key_table.h"

namespace qm {

// Empty for a terminal terminfo does not know. Read once per terminal name and process. While a
// curses screen is open on another terminal, terminfo is not consulted (that would disturb it).
const std::vector<KeySequence>& TerminfoKeySequences(const std::string& terminalName);

}  // namespace qm
