// Letter case as DOS and the program's texts know it: only the ASCII letters a to z have
// capitals; every other byte, code page 437's accented letters included, is its own capital.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace qm {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with a to z in capitals.
inline std::string AsciiUpper(std::string_view text) {
  std::string capitals(text);
  for (char& c : capitals) c = AsciiUpper(c);
  return capitals;
}

constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

}  // namespace qm
