// The key table. Sequences are written once per form; an '_' in a form stands for xterm's
// modifier parameter, 2 to 8 (Shift, Alt, Ctrl and their combinations), and the form is added
// once for each. What the PC gives is one row per key: with no modifier, with Shift, with Ctrl
// and with Alt; {0, 0} stands for "the PC has no code for this combination". Ctrl+Alt
// combinations have no code here, and Meta makes a key unknown, so it is swallowed.
#include "host/terminal/key_table.h"

#include <array>
#include <string_view>

#include "platform/code_page_437.h"

namespace qm {

namespace {

using namespace modifier;

constexpr TerminalKey Named(KeyName name, int modifiers = 0) { return {name, 0, 0, modifiers}; }
constexpr TerminalKey Fn(int number, int modifiers = 0) {
  return {KeyName::Function, 0, number, modifiers};
}
constexpr TerminalKey Typed(char32_t c) { return {KeyName::Character, c, 0, 0}; }

struct SequenceForm {
  std::string_view bytes;  // an '_' is xterm's modifier parameter
  TerminalKey key;
};

constexpr SequenceForm kForms[] = {
    // Cursor keys: VT100 in normal and in application mode, xterm's modified forms (the
    // older ones with SS3 too), rxvt's Shift (CSI a-d) and Ctrl (SS3 a-d).
    {"\x1b[A", Named(KeyName::Up)},
    {"\x1bOA", Named(KeyName::Up)},
    {"\x1b[1;_A", Named(KeyName::Up)},
    {"\x1bO_A", Named(KeyName::Up)},
    {"\x1b[a", Named(KeyName::Up, kShift)},
    {"\x1bOa", Named(KeyName::Up, kCtrl)},
    {"\x1b[B", Named(KeyName::Down)},
    {"\x1bOB", Named(KeyName::Down)},
    {"\x1b[1;_B", Named(KeyName::Down)},
    {"\x1bO_B", Named(KeyName::Down)},
    {"\x1b[b", Named(KeyName::Down, kShift)},
    {"\x1bOb", Named(KeyName::Down, kCtrl)},
    {"\x1b[C", Named(KeyName::Right)},
    {"\x1bOC", Named(KeyName::Right)},
    {"\x1b[1;_C", Named(KeyName::Right)},
    {"\x1bO_C", Named(KeyName::Right)},
    {"\x1b[c", Named(KeyName::Right, kShift)},
    {"\x1bOc", Named(KeyName::Right, kCtrl)},
    {"\x1b[D", Named(KeyName::Left)},
    {"\x1bOD", Named(KeyName::Left)},
    {"\x1b[1;_D", Named(KeyName::Left)},
    {"\x1bO_D", Named(KeyName::Left)},
    {"\x1b[d", Named(KeyName::Left, kShift)},
    {"\x1bOd", Named(KeyName::Left, kCtrl)},
    // Home and End as xterm sends them (the VT220 forms are in the block below).
    {"\x1b[H", Named(KeyName::Home)},
    {"\x1bOH", Named(KeyName::Home)},
    {"\x1b[1;_H", Named(KeyName::Home)},
    {"\x1bO_H", Named(KeyName::Home)},
    {"\x1b[F", Named(KeyName::End)},
    {"\x1bOF", Named(KeyName::End)},
    {"\x1b[1;_F", Named(KeyName::End)},
    {"\x1bO_F", Named(KeyName::End)},
    // F1-F4: VT100's SS3 P-S, xterm's modified forms, VT220's CSI 11~-14~ (in the block
    // below), the linux console's CSI [A-[E (F5 too).
    {"\x1bOP", Fn(1)},
    {"\x1b[1;_P", Fn(1)},
    {"\x1bO_P", Fn(1)},
    {"\x1bOQ", Fn(2)},
    {"\x1b[1;_Q", Fn(2)},
    {"\x1bO_Q", Fn(2)},
    {"\x1bOR", Fn(3)},
    {"\x1b[1;_R", Fn(3)},
    {"\x1bO_R", Fn(3)},
    {"\x1bOS", Fn(4)},
    {"\x1b[1;_S", Fn(4)},
    {"\x1bO_S", Fn(4)},
    {"\x1b[[A", Fn(1)},
    {"\x1b[[B", Fn(2)},
    {"\x1b[[C", Fn(3)},
    {"\x1b[[D", Fn(4)},
    {"\x1b[[E", Fn(5)},
    {"\x1b[Z", Named(KeyName::Tab, kShift)},
    // The keypad in application mode gives what its keys are labelled with.
    {"\x1bOM", Named(KeyName::Enter)},
    {"\x1bOj", Typed(U'*')},
    {"\x1bOk", Typed(U'+')},
    {"\x1bOl", Typed(U',')},
    {"\x1bOm", Typed(U'-')},
    {"\x1bOn", Typed(U'.')},
    {"\x1bOo", Typed(U'/')},
    {"\x1bOp", Typed(U'0')},
    {"\x1bOq", Typed(U'1')},
    {"\x1bOr", Typed(U'2')},
    {"\x1bOs", Typed(U'3')},
    {"\x1bOt", Typed(U'4')},
    {"\x1bOu", Typed(U'5')},
    {"\x1bOv", Typed(U'6')},
    {"\x1bOw", Typed(U'7')},
    {"\x1bOx", Typed(U'8')},
    {"\x1bOy", Typed(U'9')},
    {"\x1bOX", Typed(U'=')},
};

// The VT220 keys that send CSI n ~: xterm adds its modifier as a second parameter
// (CSI n;m ~), rxvt ends with $ for Shift, ^ for Ctrl and @ for both instead of the ~.
struct TildeKey {
  int number;
  TerminalKey key;
};

constexpr TildeKey kTildeKeys[] = {
    {1, Named(KeyName::Home)},  // VT220's Find, screen's and the linux console's Home
    {2, Named(KeyName::Insert)},
    {3, Named(KeyName::Delete)},
    {4, Named(KeyName::End)},  // VT220's Select, screen's and the linux console's End
    {5, Named(KeyName::PageUp)},
    {6, Named(KeyName::PageDown)},
    {7, Named(KeyName::Home)},  // rxvt
    {8, Named(KeyName::End)},   // rxvt
    {11, Fn(1)},
    {12, Fn(2)},
    {13, Fn(3)},
    {14, Fn(4)},
    {15, Fn(5)},
    {17, Fn(6)},
    {18, Fn(7)},
    {19, Fn(8)},
    {20, Fn(9)},
    {21, Fn(10)},
    {23, Fn(11)},
    {24, Fn(12)},
};

constexpr char kModifierPlace = '_';
constexpr char kFirstModifierParameter = '2';
constexpr char kLastModifierParameter = '8';

void AddForm(std::string_view form, TerminalKey key, std::vector<KeySequence>& out) {
  const size_t place = form.find(kModifierPlace);
  if (place == std::string_view::npos) {
    out.push_back({std::string(form), key});
    return;
  }
  for (char parameter = kFirstModifierParameter; parameter <= kLastModifierParameter; ++parameter) {
    std::string bytes(form);
    bytes[place] = parameter;
    TerminalKey modified = key;
    modified.modifiers = parameter - '1';
    out.push_back({std::move(bytes), modified});
  }
}

std::vector<TerminfoKey> MakeTerminfoKeys() {
  std::vector<TerminfoKey> keys = {
      {"kcuu1", Named(KeyName::Up)},
      {"kcud1", Named(KeyName::Down)},
      {"kcub1", Named(KeyName::Left)},
      {"kcuf1", Named(KeyName::Right)},
      {"khome", Named(KeyName::Home)},
      {"kfnd", Named(KeyName::Home)},
      {"kend", Named(KeyName::End)},
      {"kslt", Named(KeyName::End)},
      {"kpp", Named(KeyName::PageUp)},
      {"knp", Named(KeyName::PageDown)},
      {"kich1", Named(KeyName::Insert)},
      {"kdch1", Named(KeyName::Delete)},
      {"kent", Named(KeyName::Enter)},
      {"kcbt", Named(KeyName::Tab, kShift)},
      {"kri", Named(KeyName::Up, kShift)},
      {"kind", Named(KeyName::Down, kShift)},
      {"kLFT", Named(KeyName::Left, kShift)},
      {"kRIT", Named(KeyName::Right, kShift)},
      {"kHOM", Named(KeyName::Home, kShift)},
      {"kEND", Named(KeyName::End, kShift)},
      {"kPRV", Named(KeyName::PageUp, kShift)},
      {"kNXT", Named(KeyName::PageDown, kShift)},
      {"kIC", Named(KeyName::Insert, kShift)},
      {"kDC", Named(KeyName::Delete, kShift)},
      {"kUP", Named(KeyName::Up, kShift)},
      {"kDN", Named(KeyName::Down, kShift)},
  };
  constexpr int kHighestFunctionKey = 60;
  for (int number = 1; number <= kHighestFunctionKey; ++number) {
    keys.push_back({"kf" + std::to_string(number), Fn(number)});
  }
  // ncurses' extended names: kUP3 is Alt+Up ... kUP8 Shift+Alt+Ctrl+Up, xterm's parameters.
  constexpr struct {
    const char* name;
    KeyName key;
  } kExtended[] = {
      {"kUP", KeyName::Up},      {"kDN", KeyName::Down},      {"kLFT", KeyName::Left},
      {"kRIT", KeyName::Right},  {"kHOM", KeyName::Home},     {"kEND", KeyName::End},
      {"kPRV", KeyName::PageUp}, {"kNXT", KeyName::PageDown}, {"kIC", KeyName::Insert},
      {"kDC", KeyName::Delete},
  };
  for (const auto& extended : kExtended) {
    for (int parameter = 3; parameter <= 8; ++parameter) {
      keys.push_back(
          {extended.name + std::to_string(parameter), Named(extended.key, parameter - 1)});
    }
  }
  return keys;
}

constexpr BiosKey None{0, 0};
constexpr BiosKey Char(uint8_t c) { return {c, 0}; }
constexpr BiosKey Scan(uint8_t scan) { return {0, scan}; }

struct KeyRow {
  BiosKey plain, shift, ctrl, alt;
};

struct NamedRow {
  KeyName name;
  KeyRow keys;
};

constexpr NamedRow kNamedKeys[] = {
    {KeyName::Enter, {Char(13), Char(13), Char(10), Scan(28)}},
    {KeyName::Escape, {Char(27), Char(27), Char(27), None}},  // Alt+Esc: see BiosKeysFor
    {KeyName::Backspace, {Char(8), Char(8), Char(127), Scan(14)}},
    {KeyName::Tab, {Char(9), Scan(15), Scan(148), Scan(165)}},
    {KeyName::Up, {Scan(72), Scan(72), Scan(141), Scan(152)}},
    {KeyName::Down, {Scan(80), Scan(80), Scan(145), Scan(160)}},
    {KeyName::Left, {Scan(75), Scan(75), Scan(115), Scan(155)}},
    {KeyName::Right, {Scan(77), Scan(77), Scan(116), Scan(157)}},
    {KeyName::Home, {Scan(71), Scan(71), Scan(119), Scan(151)}},
    {KeyName::End, {Scan(79), Scan(79), Scan(117), Scan(159)}},
    {KeyName::PageUp, {Scan(73), Scan(73), Scan(132), Scan(153)}},
    {KeyName::PageDown, {Scan(81), Scan(81), Scan(118), Scan(161)}},
    {KeyName::Insert, {Scan(82), Scan(82), Scan(146), Scan(162)}},
    {KeyName::Delete, {Scan(83), Scan(83), Scan(147), Scan(163)}},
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

// Ctrl with a character that is not a letter: the control codes a PC keyboard gives. Ctrl+2
// gives the character 0 (a terminal sends the same zero byte for Ctrl+Space, taken as that),
// which the BIOS reports as scan code 3.
constexpr struct {
  char32_t character;
  BiosKey key;
} kCtrlPunctuation[] = {
    {U' ', Scan(3)}, {U'\\', Char(28)}, {U']', Char(29)}, {U'^', Char(30)}, {U'_', Char(31)},
};

// Alt with the top row: 1-9, 0, -, =.
constexpr std::string_view kAltTopRow = "1234567890-=";
constexpr uint8_t kAltTopRowFirstScan = 120;

enum class Column { Plain, Shift, Ctrl, Alt, Unknown };

Column ColumnFor(int modifiers) {
  if ((modifiers & ~(kShift | kAlt | kCtrl)) != 0) return Column::Unknown;
  const bool alt = modifiers & kAlt;
  const bool ctrl = modifiers & kCtrl;
  if (alt && ctrl) return Column::Unknown;
  if (alt) return Column::Alt;
  if (ctrl) return Column::Ctrl;
  if (modifiers & kShift) return Column::Shift;
  return Column::Plain;
}

BiosKey Pick(const KeyRow& row, Column column) {
  switch (column) {
    case Column::Plain:
      return row.plain;
    case Column::Shift:
      return row.shift;
    case Column::Ctrl:
      return row.ctrl;
    case Column::Alt:
      return row.alt;
    case Column::Unknown:
      break;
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

std::vector<KeySequence> CommonKeySequences() {
  std::vector<KeySequence> sequences;
  for (const SequenceForm& form : kForms) AddForm(form.bytes, form.key, sequences);
  for (const TildeKey& tilde : kTildeKeys) {
    const std::string csi = "\x1b[" + std::to_string(tilde.number);
    AddForm(csi + "~", tilde.key, sequences);
    AddForm(csi + ";_~", tilde.key, sequences);
    constexpr struct {
      char final;
      int modifiers;
    } kRxvtEndings[] = {{'$', kShift}, {'^', kCtrl}, {'@', kCtrl | kShift}};
    for (const auto& ending : kRxvtEndings) {
      TerminalKey key = tilde.key;
      key.modifiers = ending.modifiers;
      sequences.push_back({csi + ending.final, key});
    }
  }
  return sequences;
}

std::span<const TerminfoKey> TerminfoKeys() {
  static const std::vector<TerminfoKey> keys = MakeTerminfoKeys();
  return keys;
}

TerminalKey ControlByteKey(uint8_t byte) {
  switch (byte) {
    case 0x00:
      return {KeyName::Character, U' ', 0, kCtrl};
    case 0x08:
    case 0x7F:
      return Named(KeyName::Backspace);
    case 0x09:
      return Named(KeyName::Tab);
    case 0x0D:
      return Named(KeyName::Enter);
    case 0x1B:
      return Named(KeyName::Escape);
    default:
      break;
  }
  if (byte >= 0x01 && byte <= 0x1A) {
    return {KeyName::Character, static_cast<char32_t>(U'a' + byte - 1), 0, kCtrl};
  }
  // 0x1C-0x1F: Ctrl with \ ] ^ _
  return {KeyName::Character, static_cast<char32_t>(byte + 0x40), 0, kCtrl};
}

std::vector<BiosKey> BiosKeysFor(const TerminalKey& key) {
  const Column column = ColumnFor(key.modifiers);
  BiosKey result = None;
  switch (key.name) {
    case KeyName::Character:
      result = ForCharacter(key.character, column);
      break;
    case KeyName::Function:
      result = ForFunctionKey(key.number, column);
      break;
    default:
      if (key.name == KeyName::Escape && column == Column::Alt) return {Char(27), Char(27)};
      for (const NamedRow& row : kNamedKeys) {
        if (row.name == key.name) result = Pick(row.keys, column);
      }
      break;
  }
  if (result.character == 0 && result.scanCode == 0) return {};
  return {result};
}

}  // namespace qm
