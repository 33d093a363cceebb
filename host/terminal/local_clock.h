// The PC's system date from the host's local time.
#pragma once

#include "platform/system_clock.h"

namespace qm {

class LocalClock final : public SystemClock {
 public:
  std::string DateText() override;  // "MM-DD-YYYY"
};

}  // namespace qm
