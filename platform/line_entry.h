// Typed line entry, as the PC's line input gives it: characters are echoed at the cursor in the
// current colours, Backspace deletes the last one, Esc empties the line, Enter ends it. The line
// stops growing when it reaches column 80; keys without a character and control characters
// other than those three are ignored.
#pragma once

#include <string>

#include "platform/keyboard.h"
#include "platform/video.h"

namespace qm {

// Reads one line at the cursor and returns it exactly as typed. The cursor is shown while the
// line is typed and left after the last character.
std::string ReadTypedLine(VideoPages& video, Keyboard& keyboard);

}  // namespace qm
