// The PC's system date.
#pragma once

#include <string>

namespace qm {

// Abstract so tests can fix the date. The real one reads the host's local time.
class SystemClock {
 public:
  virtual ~SystemClock() = default;
  // The date as DOS gives it: "MM-DD-YYYY".
  virtual std::string DateText() = 0;
};

class FixedClock final : public SystemClock {
 public:
  explicit FixedClock(std::string dateText) : dateText_(std::move(dateText)) {}
  std::string DateText() override { return dateText_; }

 private:
  std::string dateText_;
};

}  // namespace qm
