// A menu of the program as the pseudo-terminal shows it, for checks that a key or click did
// nothing: waiting a while and seeing no change proves nothing on a slow machine, so such a check
// ends with Down, whose bar moving shows that everything sent before it has been read.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "tests/support/pty_terminal.h"

namespace qm::testing {

// The row of the bar of the menu whose title is on titleRow: the item ("1.  A:" and so on, two
// columns in from the box's frame) below it that has the bar's black background (the others'
// is white). 0 when the title is not there or no item has the bar (yet).
inline int MenuBarRow(const PtyTerminal& terminal, int titleRow, std::string_view title) {
  const std::string text = terminal.RowText(titleRow);
  const size_t at = text.find(title);
  if (at == std::string::npos) return 0;
  const size_t corner = text.rfind("\u2554", at);  // the box's top left corner
  if (corner == std::string::npos) return 0;
  int column = 1;  // the row is UTF-8: a column for each character before the corner
  for (size_t i = 0; i < corner; ++i) {
    column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  }
  column += 2;  // the frame, then a blank
  for (int row = titleRow + 1; row <= 25; ++row) {
    const VTermScreenCell cell = terminal.CellAt(row, column);
    const bool item = cell.chars[0] >= U'0' && cell.chars[0] <= U'9' &&
                      terminal.CellAt(row, column + 1).chars[0] == U'.';
    if (item && VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == 0) return row;
  }
  return 0;
}

// Waits for the menu's bar, sends Down (the cursor key) and waits until the bar has moved to the
// next row. The keys and clicks sent before it have been read by then, and did not take the menu
// away.
inline bool BarMovesDown(PtyTerminal& terminal, int titleRow, std::string_view title,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  int before = 0;  // the menu may still be being drawn
  const auto shown = [&] { return (before = MenuBarRow(terminal, titleRow, title)) != 0; };
  if (!terminal.WaitFor(shown, timeout)) return false;
  terminal.Send("\x1b[B");
  return terminal.WaitFor([&] { return MenuBarRow(terminal, titleRow, title) == before + 1; },
                          timeout);
}

}  // namespace qm::testing
