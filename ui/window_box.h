// The window and menu box: a framed box of text lines drawn on the page above the visible one,
// over a copy of it, and shown when complete; then it returns, waits for a key, or runs a menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace qm {

// A window's description, filled by the caller: fifteen signed 16-bit fields. ShowWindow reads
// them all and writes choice back in every mode.
struct WindowDescription {
  int16_t mode = 0;  // 0 draw and return, 1 wait for a key, 2 menu; others as 0
  int16_t edge = 0;  // 0 blank, 1 single line, 2 double line
  int16_t top = 1;
  int16_t left = 1;
  int16_t edgeFg = 7, edgeBg = 0;
  int16_t textFg = 7, textBg = 0;
  int16_t barFg = 0, barBg = 7;
  int16_t titleFg = 7, titleBg = 0;
  int16_t footFg = 7, footBg = 0;
  int16_t choice = 0;  // in: the menu's start item; out: 0, the key, or the item (-1 for Esc)
};

// Text lines numbered from firstIndex to LastIndex(). Windows require firstIndex 1 and at least
// one line.
struct MenuLines {
  int firstIndex = 1;
  std::vector<std::string> lines;  // lines[0] is line firstIndex
  int LastIndex() const { return firstIndex + static_cast<int>(lines.size()) - 1; }
};

// Throws RunError (Kind::Window) after writing one of the five window messages on page 0.
void ShowWindow(Machine& machine, WindowDescription& window, const MenuLines& lines,
                const std::string& title, const std::string& footer);

}  // namespace qm
