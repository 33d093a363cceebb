// iCalendar's content lines (RFC 5545, 3.1 and 3.3.11), as the calendar writer makes them:
// NAME[;PARAMETERS]:VALUE ended by CR LF, folded so that no line is longer than 75 octets (a
// line end, then a blank, which begins the continued line) and never inside a UTF-8 character;
// a TEXT value with "\" ";" "," escaped by a backslash and a line end written "\n".
#pragma once

#include <string>
#include <string_view>

namespace qm {

// Appends the content line "name:value" to out, folded.
void AppendContentLine(std::string& out, std::string_view name, std::string_view value);

// A TEXT value: the text with its backslashes, semicolons, commas and line ends escaped.
std::string EscapedText(std::string_view text);

}  // namespace qm
