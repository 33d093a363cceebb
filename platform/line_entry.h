// Typed line entry, as the PC's line input gives it: characters are echoed at the cursor in the
// current colours, Backspace deletes the last one, Esc empties the line, Enter ends it. A line
// holds up to 255 characters and never leaves its row: it is shown from the start column to
// column 79, and once it reaches column 79 it scrolls left within that field, its end in view
// and the cursor after it. Keys without a character and control characters other than those
// three are ignored.
#pragma once

#include <cstddef>
#include <string>

#include "platform/keyboard.h"
#include "platform/video.h"

namespace qm {

inline constexpr size_t kTypedLineLength = 255;

// Reads one line at the cursor and returns it exactly as typed. The cursor is shown while the
// line is typed and left after the last character shown.
std::string ReadTypedLine(VideoPages& video, Keyboard& keyboard);

}  // namespace qm
