// The key table: the byte strings terminals send for their keys, the terminfo capabilities that
// name the rest for the terminal at hand, and what the PC keyboard gives for each key (a
// character code, or a zero byte and a PC scan code). The input decoder searches the strings;
// mouse reports, typed text and the timing of a lone Esc are its own business.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace qm {

// Modifier bits as terminals count them: xterm's modifier parameter is one more than these.
namespace modifier {
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;
}  // namespace modifier

enum class KeyName : uint8_t {
  Character,  // typed text; Ctrl with a letter is the lower-case letter with Ctrl
  Function,   // F1-F12, and F13-F60 as terminfo numbers the modified ones
  Enter,
  Escape,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
};

// A key as the terminal reports it, before the PC's codes.
struct TerminalKey {
  KeyName name = KeyName::Character;
  char32_t character = 0;  // of a Character
  int number = 0;          // of a Function key
  int modifiers = 0;
};

struct KeySequence {
  std::string bytes;
  TerminalKey key;
};

// What the common terminals send (xterm, VT220, rxvt, the linux console, screen and tmux), with
// every modifier combination each form carries, the escape introducer written as ESC [ and
// ESC O (never as the 8-bit CSI or SS3).
std::vector<KeySequence> CommonKeySequences();

struct TerminfoKey {
  std::string capability;
  TerminalKey key;
};

// The terminfo string capabilities of keys, standard and ncurses' extended ones (kUP5 ...).
std::span<const TerminfoKey> TerminfoKeys();

// A byte below 0x20, or DEL, as a key: Enter, Tab, Esc, Backspace (both 8 and 127), and Ctrl
// with a letter or with one of the punctuation keys that give a control code.
TerminalKey ControlByteKey(uint8_t byte);

// The BIOS keys that one terminal key gives: none for a key the PC keyboard has no code for (or
// a modifier it cannot express), usually one, two for Alt+Esc (which a terminal sends exactly
// as two Esc presses in quick succession).
std::vector<BiosKey> BiosKeysFor(const TerminalKey& key);

}  // namespace qm
