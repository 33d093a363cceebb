// ncurses keeps one current terminal description: the curses screen's while a session is open,
// which is then read as it is; otherwise a description is loaded for the reading and freed.
#include "host/terminal/terminfo_keys.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace qm {

namespace {

// Longer key strings are no keys any terminal sends.
constexpr size_t kLongestKeyString = 24;

std::vector<KeySequence> ReadCurrentTerminal() {
  std::vector<KeySequence> sequences;
  for (const TerminfoKey& key : TerminfoKeys()) {
    const char* value = tigetstr(key.capability.c_str());
    // tigetstr gives (char*) -1 for a name that is no string capability.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) continue;
    std::string bytes(value);
    if (bytes.size() < 2 || bytes.size() > kLongestKeyString) continue;
    if (static_cast<unsigned char>(bytes[0]) == 0x9B) bytes.replace(0, 1, "\x1b[");
    if (static_cast<unsigned char>(bytes[0]) == 0x8F) bytes.replace(0, 1, "\x1bO");
    // An introducer alone would cut every sequence it begins short.
    if (bytes[0] != '\x1b' || bytes == "\x1b[" || bytes == "\x1bO") continue;
    sequences.push_back({std::move(bytes), key.key});
  }
  return sequences;
}

// Loads the terminal's description while no other is current, so the current one (none) is
// left as it was.
std::vector<KeySequence> Load(const std::string& terminalName) {
  int status = 0;
  if (setupterm(terminalName.c_str(), STDOUT_FILENO, &status) != OK) return {};
  std::vector<KeySequence> sequences = ReadCurrentTerminal();
  del_curterm(cur_term);
  return sequences;
}

}  // namespace

std::vector<KeySequence> TerminfoKeySequences(const std::string& terminalName) {
  if (cur_term == nullptr) return Load(terminalName);
  const char* current = termname();
  if (current != nullptr && terminalName == current) return ReadCurrentTerminal();
  return {};
}

}  // namespace qm
