// A number's decimal digits, as std::to_string writes them, without a string made for them: what
// the writers put in their rows and UIDs a million times.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>

namespace qm {

class Decimal {
 public:
  explicit Decimal(int value) : end_(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr) {}
  // The digits lie in the object itself.
  Decimal(const Decimal&) = delete;
  Decimal& operator=(const Decimal&) = delete;

  std::string_view digits() const { return {digits_, static_cast<size_t>(end_ - digits_)}; }

 private:
  char digits_[12];  // "-2147483648" and one to spare
  char* end_;
};

}  // namespace qm
