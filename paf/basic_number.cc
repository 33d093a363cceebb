// The era's BASIC reading a number from text, as the record files' headers give their counts.
#include "paf/basic_number.h"

#include <algorithm>

#include "platform/run_error.h"

namespace qm {

namespace {

bool IsIgnoredInNumber(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

[[noreturn]] void Overflow() { throw RunError("Overflow"); }

// sign x mantissa x 10^exponent, to the nearest whole number (a half to the even one).
int32_t NearestCount(bool negative, int64_t mantissa, int64_t exponent) {
  constexpr int64_t kMostPositive = 2147483647;
  const int64_t limit = negative ? kMostPositive + 1 : kMostPositive;
  if (mantissa == 0) return 0;
  int64_t value = mantissa;
  if (exponent >= 0) {
    for (int64_t i = 0; i < exponent; ++i) {
      value *= 10;
      if (value > limit) Overflow();
    }
  } else if (exponent < -18) {
    return 0;  // the mantissa has at most ten digits: far below a half
  } else {
    int64_t divisor = 1;
    for (int64_t i = 0; i < -exponent; ++i) divisor *= 10;
    int64_t remainder = value % divisor;
    value /= divisor;
    if (2 * remainder > divisor || (2 * remainder == divisor && value % 2 == 1)) ++value;
  }
  if (value > limit) Overflow();
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

int32_t ReadBasicNumber(std::span<const uint8_t> text) {
  size_t at = 0;
  auto peek = [&]() -> int {
    while (at < text.size() && IsIgnoredInNumber(text[at])) ++at;
    return at < text.size() ? text[at] : -1;
  };
  auto sign = [&]() {
    int c = peek();
    if (c == '+' || c == '-') ++at;
    return c == '-';
  };
  const bool negative = sign();
  int64_t mantissa = 0;  // ten bytes hold at most ten digits: no overflow here
  int64_t exponent = 0;
  bool anyDigit = false;
  for (int c; IsDigit(c = peek()); ++at, anyDigit = true) mantissa = mantissa * 10 + (c - '0');
  if (peek() == '.') {
    ++at;
    for (int c; IsDigit(c = peek()); ++at, anyDigit = true) {
      mantissa = mantissa * 10 + (c - '0');
      --exponent;
    }
  }
  if (!anyDigit) return 0;
  if (int c = peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++at;
    const bool negativeExponent = sign();
    int64_t written = 0;
    for (int c2; IsDigit(c2 = peek()); ++at)
      written = std::min<int64_t>(written * 10 + (c2 - '0'), 100000);
    exponent += negativeExponent ? -written : written;
  }
  return NearestCount(negative, mantissa, exponent);
}

}  // namespace qm
