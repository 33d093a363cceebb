/*
 * Hands out the oldest queued key, its kind told by string length.
 */
#include "platform/keyboard.h"

namespace qm {

std::string Keyboard::Inkey() {
  if (queue_.empty()) host_.OnKeyPoll();
  if (queue_.empty()) return {};
  const BiosKey key = queue_.front();
  queue_.pop_front();
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  // Extended(59) gives bytes 0 and 59, a length ReadTypedLine skips.
  return std::string{'\0', static_cast<char>(key.scanCode)};
}

}  // namespace qm
