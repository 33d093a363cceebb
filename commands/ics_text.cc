// Folding and escaping of content lines.
#include "commands/ics_text.h"

namespace qm {

namespace {

// Builds iCalendar content lines and prepares text to go into them. The two functions do not call
// each other: AppendContentLine folds but does no escaping, so a TEXT value has to pass through
// EscapedText first. What EscapedText returns holds no raw CR or LF, which would otherwise end the
// content line early.
constexpr size_t kMostOctets = 75;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void AppendContentLine(std::string& out, std::string_view name, std::string_view value) {
  if (name.size() + 1 + value.size() <= kMostOctets) {
    out.append(name).push_back(':');
    out.append(value).append("\r\n");
    return;
  }
  std::string line;
  line.reserve(name.size() + 1 + value.size());
  line.append(name).push_back(':');
  line.append(value);
  std::string_view rest = line;
  size_t room = kMostOctets;
  while (rest.size() > room) {
    // Steps back from the limit to the first byte of a character: if rest[75] is the second byte
    // of a two-octet character, cut becomes 74 and the whole character moves to the next line.
    size_t cut = room;
    while (cut > 0 && IsContinuationByte(rest[cut])) --cut;
    out.append(rest.substr(0, cut));
    out.append("\r\n ");
    rest.remove_prefix(cut);
    room = kMostOctets - 1;  // the blank that begins a continued line counts
  }
  out.append(rest);
  out.append("\r\n");
}

namespace {

bool NeedsEscape(char c) {
  return c == '\\' || c == ';' || c == ',' || static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
}

}  // namespace

std::string EscapedText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (size_t at = 0; at < text.size();) {
    size_t plain = at;
    while (plain < text.size() && !NeedsEscape(text[plain])) ++plain;
    escaped.append(text.substr(at, plain - at));
    if (plain == text.size()) break;
    const char c = text[plain];
    at = plain + 1;
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case ';':
        escaped += "\\;";
        break;
      case ',':
        escaped += "\\,";
        break;
      case '\r':
        // CR LF counts as one line end, so both bytes give a single "\n"; a CR alone gives one
        // too.
        if (at < text.size() && text[at] == '\n') ++at;
        escaped += "\\n";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += '\t';
        break;
      default:
        escaped += ' ';  // other control characters are not allowed in a TEXT value
    }
  }
  return escaped;
}

}  // namespace qm
