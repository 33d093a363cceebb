// Folding and escaping of content lines.
#include "commands/ics_text.h"

namespace qm {

namespace {

constexpr size_t kMostOctets = 75;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void AppendContentLine(std::string& out, std::string_view name, std::string_view value) {
  std::string line;
  line.reserve(name.size() + 1 + value.size());
  line.append(name).push_back(':');
  line.append(value);
  std::string_view rest = line;
  size_t room = kMostOctets;
  while (rest.size() > room) {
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

std::string EscapedText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case ';': escaped += "\\;"; break;
      case ',': escaped += "\\,"; break;
      case '\r':
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        escaped += "\\n";
        break;
      case '\n': escaped += "\\n"; break;
      default:
        // Other control characters are not allowed in a TEXT value.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == '\x7f') {
          escaped += ' ';
        } else {
          escaped += c;
        }
    }
  }
  return escaped;
}

}  // namespace qm
