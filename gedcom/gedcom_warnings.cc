// The warnings: the first few kept, the rest counted.
#include "gedcom/gedcom_warnings.h"

#include <algorithm>

namespace qm::gedcom {

void GedcomWarnings::Insert(int64_t lineNumber, const std::string& message, int once) {
  ++count_;
  if (once != kNotOnce) said_[static_cast<size_t>(once)] = true;
  if (kept_.size() < keep_) {
    kept_.push_back({lineNumber, message, once});
  } else if (once != kNotOnce) {
    saidUnkept_[static_cast<size_t>(once)] = true;
  }
}

void GedcomWarnings::Add(int64_t lineNumber, const std::string& message) {
  Insert(lineNumber, message, kNotOnce);
}

void GedcomWarnings::AddOnce(Once kind, int64_t lineNumber, const std::string& message) {
  if (said_[static_cast<size_t>(kind)]) return;
  Insert(lineNumber, message, static_cast<int>(kind));
}

void GedcomWarnings::Absorb(const GedcomWarnings& part, int64_t lineOffset) {
  const std::array<bool, kOnceKinds> saidBefore = said_;
  for (const Warning& warning : part.kept_) {
    if (warning.once != kNotOnce && saidBefore[static_cast<size_t>(warning.once)]) continue;
    Insert(warning.lineNumber + lineOffset, warning.message, warning.once);
  }
  // The part's warnings beyond its kept ones are only counted; what it said once among them
  // and was said here before is no warning.
  int64_t unkept = part.count_ - static_cast<int64_t>(part.kept_.size());
  for (size_t kind = 0; kind < said_.size(); ++kind) {
    if (!part.saidUnkept_[kind]) continue;
    if (saidBefore[kind]) {
      --unkept;
    } else {
      said_[kind] = saidUnkept_[kind] = true;
    }
  }
  count_ += unkept;
}

std::vector<std::string> GedcomWarnings::kept() const {
  std::vector<const Warning*> ordered;
  for (size_t i = 0; i < kept_.size() && i < shown_; ++i) ordered.push_back(&kept_[i]);
  std::stable_sort(ordered.begin(), ordered.end(), [](const Warning* a, const Warning* b) {
    return a->lineNumber < b->lineNumber;
  });
  std::vector<std::string> lines;
  lines.reserve(ordered.size());
  for (const Warning* warning : ordered) {
    lines.push_back(EscapedForTerminal(fileName_) + ":" + std::to_string(warning->lineNumber) +
                    ": " + EscapedForTerminal(warning->message));
  }
  return lines;
}

std::vector<std::string> GedcomWarnings::Summary(const std::string& howToSeeAll) const {
  std::vector<std::string> lines = kept();
  const int64_t more = count_ - static_cast<int64_t>(lines.size());
  if (more > 0) {
    lines.push_back(EscapedForTerminal(fileName_) + ": " + std::to_string(more) +
                    (more == 1 ? " more warning" : " more warnings") +
                    (howToSeeAll.empty() ? "" : "; " + howToSeeAll));
  }
  return lines;
}

std::string Quoted(std::string_view value) {
  if (value.size() <= kExcerpt) return "\"" + std::string(value) + "\"";
  size_t cut = kExcerpt;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(value.substr(0, cut)) + "...\" (" + std::to_string(value.size()) +
         " bytes)";
}

std::string EscapedForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto escape = [&out](unsigned char byte) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  };
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) {
      escape(byte);
      ++at;
      continue;
    }
    if (byte == '\\') {
      out += "\\\\";
      ++at;
      continue;
    }
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++at;
      continue;
    }
    // A UTF-8 sequence, whole and shortest, and no C1 control (U+0080-U+009F), or each byte
    // escaped.
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    bool whole = length != 0 && byte <= 0xF4 && at + length <= text.size();
    for (size_t i = 1; whole && i < length; ++i) {
      whole = (static_cast<unsigned char>(text[at + i]) & 0xC0) == 0x80;
    }
    if (whole && length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
      whole = false;  // C1 control
    }
    if (whole && length == 3) {
      const auto second = static_cast<unsigned char>(text[at + 1]);
      if ((byte == 0xE0 && second < 0xA0) || (byte == 0xED && second >= 0xA0)) whole = false;
    }
    if (whole && length == 4) {
      const auto second = static_cast<unsigned char>(text[at + 1]);
      if ((byte == 0xF0 && second < 0x90) || (byte == 0xF4 && second >= 0x90)) whole = false;
    }
    if (!whole) {
      escape(byte);
      ++at;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace qm::gedcom
