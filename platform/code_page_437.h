// Code page 437 <-> Unicode, for showing pages on a Unicode terminal, for typed characters and
// for tests that read a page as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The glyph of a code (0 gives a blank).
char32_t Cp437ToUnicode(uint8_t code);
// The code whose glyph this is, if code page 437 has it (never 0).
std::optional<uint8_t> UnicodeToCp437(char32_t glyph);

void AppendUtf8(std::string& out, char32_t c);
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace qm
