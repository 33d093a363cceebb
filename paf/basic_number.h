// A number read from text the way the era's BASIC reads one (VAL), as the headers of the record
// files hold their counts: blank, tab, line feed and carriage return are ignored wherever they
// stand; an optional sign, digits, a decimal point and an exponent (E or D, with its own sign)
// are taken; reading stops at the first byte that cannot continue the number; text without a
// number gives 0. Where the text comes from is record_files' business.
#pragma once

#include <cstdint>
#include <span>

namespace qm {

// The nearest whole number (a half to the even one). A value outside the 32-bit range throws
// RunError("Overflow").
int32_t ReadBasicNumber(std::span<const uint8_t> text);

}  // namespace qm
