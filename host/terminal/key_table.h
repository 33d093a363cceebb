// Terminal keys as the PC keyboard gives them: the one table from what libtermkey decodes to
// BIOS keys (a character code, or a zero byte and a PC scan code). The input decoder feeds it;
// mouse reports and the timing of a lone Esc are the decoder's business.
#pragma once

#include <termkey.h>

#include <vector>

#include "platform/keyboard.h"

namespace qm {

// The BIOS keys that one decoded terminal key gives: none for a key the PC keyboard has no
// code for (or a modifier it cannot express), usually one, two for Alt+Esc (which a terminal
// sends exactly as two Esc presses in quick succession).
std::vector<BiosKey> BiosKeysFor(const TermKeyKey& key);

}  // namespace qm
