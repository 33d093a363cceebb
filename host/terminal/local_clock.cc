// The date from the host's local time zone, as DOS shows it.
#include "host/terminal/local_clock.h"

#include <ctime>

namespace qm {

std::string LocalClock::DateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

}  // namespace qm
