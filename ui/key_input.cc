#include "ui/key_input.h"

#include <string>

namespace qm {

namespace {

// A key text of one or two bytes, padded with zero bytes, read as a little-endian signed 16-bit
// number.
KeyCode KeyTextToCode(std::string text) {
  text.append(2, '\0');
  const auto low = static_cast<uint8_t>(text[0]);
  const auto high = static_cast<uint8_t>(text[1]);
  return static_cast<KeyCode>(static_cast<uint16_t>(low | (high << 8)));
}

}  // namespace

KeyCode PollKey(Machine& machine) { return KeyTextToCode(machine.keyboard.Inkey()); }

KeyCode WaitKey(Machine& machine) {
  for (;;) {
    std::string key = machine.keyboard.Inkey();
    if (!key.empty()) return KeyTextToCode(key);
  }
}

}  // namespace qm
