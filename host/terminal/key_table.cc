// The key table. Rows give, per terminal key, what the PC gives with no modifier, with Shift,
// with Ctrl and with Alt; {0, 0} stands for "the PC has no code for this combination".
// Ctrl+Alt combinations have no code here. Modifiers beyond Shift, Alt and Ctrl (a terminal's
// Meta or Super bits) make the key unknown, so it is swallowed.
#include "host/terminal/key_table.h"

#include <array>
#include <string_view>

#include "platform/code_page_437.h"

namespace qm {

namespace {

constexpr BiosKey None{0, 0};
constexpr BiosKey Char(uint8_t c) { return {c, 0}; }
constexpr BiosKey Scan(uint8_t scan) { return {0, scan}; }

struct KeyRow {
  BiosKey plain, shift, ctrl, alt;
};

struct SymbolRow {
  TermKeySym sym;
  KeyRow keys;
};

constexpr SymbolRow kSymbols[] = {
    {TERMKEY_SYM_ENTER, {Char(13), Char(13), Char(10), Scan(28)}},
    {TERMKEY_SYM_ESCAPE, {Char(27), Char(27), Char(27), None}},  // Alt+Esc: see BiosKeysFor
    {TERMKEY_SYM_BACKSPACE, {Char(8), Char(8), Char(127), Scan(14)}},
    {TERMKEY_SYM_DEL, {Char(8), Char(8), Char(127), Scan(14)}},  // the byte 127 Backspace sends
    {TERMKEY_SYM_TAB, {Char(9), Scan(15), Scan(148), Scan(165)}},
    {TERMKEY_SYM_UP, {Scan(72), Scan(72), Scan(141), Scan(152)}},
    {TERMKEY_SYM_DOWN, {Scan(80), Scan(80), Scan(145), Scan(160)}},
    {TERMKEY_SYM_LEFT, {Scan(75), Scan(75), Scan(115), Scan(155)}},
    {TERMKEY_SYM_RIGHT, {Scan(77), Scan(77), Scan(116), Scan(157)}},
    {TERMKEY_SYM_HOME, {Scan(71), Scan(71), Scan(119), Scan(151)}},
    {TERMKEY_SYM_FIND, {Scan(71), Scan(71), Scan(119), Scan(151)}},  // Home on some terminals
    {TERMKEY_SYM_END, {Scan(79), Scan(79), Scan(117), Scan(159)}},
    {TERMKEY_SYM_SELECT, {Scan(79), Scan(79), Scan(117), Scan(159)}},  // End on some terminals
    {TERMKEY_SYM_PAGEUP, {Scan(73), Scan(73), Scan(132), Scan(153)}},
    {TERMKEY_SYM_PAGEDOWN, {Scan(81), Scan(81), Scan(118), Scan(161)}},
    {TERMKEY_SYM_INSERT, {Scan(82), Scan(82), Scan(146), Scan(162)}},
    {TERMKEY_SYM_DELETE, {Scan(83), Scan(83), Scan(147), Scan(163)}},
};

// F1-F12.
constexpr std::array<KeyRow, 12> kFunctionKeys = {{
    {Scan(59), Scan(84), Scan(94), Scan(104)},
    {Scan(60), Scan(85), Scan(95), Scan(105)},
    {Scan(61), Scan(86), Scan(96), Scan(106)},
    {Scan(62), Scan(87), Scan(97), Scan(107)},
    {Scan(63), Scan(88), Scan(98), Scan(108)},
    {Scan(64), Scan(89), Scan(99), Scan(109)},
    {Scan(65), Scan(90), Scan(100), Scan(110)},
    {Scan(66), Scan(91), Scan(101), Scan(111)},
    {Scan(67), Scan(92), Scan(102), Scan(112)},
    {Scan(68), Scan(93), Scan(103), Scan(113)},
    {Scan(133), Scan(135), Scan(137), Scan(139)},
    {Scan(134), Scan(136), Scan(138), Scan(140)},
}};

// Scan codes of the letter keys a-z, for Alt+letter.
constexpr std::array<uint8_t, 26> kLetterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

// Ctrl with a character that is not a letter: the control codes a PC keyboard gives.
// Ctrl+2 (and Ctrl+Space, as terminals send the same zero byte) gives the character 0, which the
// BIOS reports as scan code 3.
constexpr struct {
  char32_t character;
  BiosKey key;
} kCtrlPunctuation[] = {
    {U' ', Scan(3)}, {U'@', Scan(3)}, {U'2', Scan(3)},  {U'[', Char(27)}, {U'\\', Char(28)},
    {U']', Char(29)}, {U'^', Char(30)}, {U'6', Char(30)}, {U'_', Char(31)}, {U'-', Char(31)},
};

// Alt with the top row: 1-9, 0, -, =.
constexpr std::string_view kAltTopRow = "1234567890-=";
constexpr uint8_t kAltTopRowFirstScan = 120;

enum class Column { Plain, Shift, Ctrl, Alt, Unknown };

Column ColumnFor(int modifiers) {
  constexpr int kKnown = TERMKEY_KEYMOD_SHIFT | TERMKEY_KEYMOD_ALT | TERMKEY_KEYMOD_CTRL;
  if ((modifiers & ~kKnown) != 0) return Column::Unknown;
  const bool alt = modifiers & TERMKEY_KEYMOD_ALT;
  const bool ctrl = modifiers & TERMKEY_KEYMOD_CTRL;
  if (alt && ctrl) return Column::Unknown;
  if (alt) return Column::Alt;
  if (ctrl) return Column::Ctrl;
  if (modifiers & TERMKEY_KEYMOD_SHIFT) return Column::Shift;
  return Column::Plain;
}

BiosKey Pick(const KeyRow& row, Column column) {
  switch (column) {
    case Column::Plain: return row.plain;
    case Column::Shift: return row.shift;
    case Column::Ctrl: return row.ctrl;
    case Column::Alt: return row.alt;
    case Column::Unknown: break;
  }
  return None;
}

BiosKey ForCharacter(char32_t c, Column column) {
  const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  switch (column) {
    case Column::Plain:
    case Column::Shift:
      if (auto code = UnicodeToCp437(c)) return Char(*code);
      return None;
    case Column::Ctrl:
      if (letter) return Char(static_cast<uint8_t>(c & 0x1F));
      for (const auto& row : kCtrlPunctuation) {
        if (row.character == c) return row.key;
      }
      return None;
    case Column::Alt:
      if (letter) return Scan(kLetterScanCodes[(c | 0x20) - U'a']);
      if (c < 128) {
        if (auto at = kAltTopRow.find(static_cast<char>(c)); at != std::string_view::npos) {
          return Scan(static_cast<uint8_t>(kAltTopRowFirstScan + at));
        }
      }
      return None;
    case Column::Unknown:
      break;
  }
  return None;
}

BiosKey ForFunctionKey(int number, Column column) {
  if (number < 1) return None;
  // Terminfo names shifted function keys F13-F24, Ctrl ones F25-F36, Ctrl+Shift F37-F48 and
  // Alt ones F49-F60.
  if (number > 12 && column == Column::Plain) {
    constexpr Column kGroups[] = {Column::Plain, Column::Shift, Column::Ctrl, Column::Ctrl,
                                  Column::Alt};
    const int group = (number - 1) / 12;
    if (group >= static_cast<int>(std::size(kGroups))) return None;
    column = kGroups[group];
    number = (number - 1) % 12 + 1;
  }
  if (number > 12) return None;
  return Pick(kFunctionKeys[number - 1], column);
}

}  // namespace

std::vector<BiosKey> BiosKeysFor(const TermKeyKey& key) {
  const Column column = ColumnFor(key.modifiers);
  BiosKey result = None;
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
      result = ForCharacter(static_cast<char32_t>(key.code.codepoint), column);
      break;
    case TERMKEY_TYPE_FUNCTION:
      result = ForFunctionKey(key.code.number, column);
      break;
    case TERMKEY_TYPE_KEYSYM:
      if (key.code.sym == TERMKEY_SYM_ESCAPE && column == Column::Alt) {
        return {Char(27), Char(27)};
      }
      for (const auto& row : kSymbols) {
        if (row.sym == key.code.sym) result = Pick(row.keys, column);
      }
      break;
    default:  // mouse reports and terminal replies are no keys
      break;
  }
  if (result.character == 0 && result.scanCode == 0) return {};
  return {result};
}

}  // namespace qm
