// The BIOS keyboard: a queue of keys as the BIOS hands them out, one byte for a key that gives a
// character, or a zero byte and the scan code for one that does not. The host pushes keys in;
// the program takes them one at a time and never waits here. The queue holds 15 keys, as the
// PC's keyboard buffer does; the host pushes only while there is room and leaves the rest of
// the type-ahead where it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/host.h"

namespace qm {

struct BiosKey {
  uint8_t character = 0;  // 0 for a key without a character
  uint8_t scanCode = 0;
  static BiosKey Character(uint8_t c) { return {c, 0}; }
  static BiosKey Extended(uint8_t scan) { return {0, scan}; }
};

class Keyboard {
 public:
  explicit Keyboard(Host& host) : host_(host) {}

  // The next key as one byte, or as a zero byte followed by its scan code; "" when no key waits.
  // Lets the host deliver input first when the queue is empty.
  std::string Inkey();

  static constexpr size_t kCapacity = 15;

  // Host side. A key pushed into a full queue is lost, as the BIOS loses it.
  void Push(BiosKey key) {
    if (queue_.size() < kCapacity) queue_.push_back(key);
  }
  bool HasKey() const { return !queue_.empty(); }
  size_t Room() const { return kCapacity - queue_.size(); }

 private:
  Host& host_;
  std::deque<BiosKey> queue_;
};

}  // namespace qm
