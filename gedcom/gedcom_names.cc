// The name's parts: the line split at its slashes, or the pieces where the line cannot say.
#include "gedcom/gedcom_names.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qm::gedcom {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWords(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerCase(x) == LowerCase(y);
         });
}

// text (collapsed) without the words of part (collapsed), where it holds them as whole words:
// at its end first, else wherever they stand first.
std::string WithoutWords(const std::string& text, const std::string& part) {
  if (part.empty() || text.size() < part.size()) return text;
  auto wholeAt = [&](size_t at) {
    return (at == 0 || text[at - 1] == ' ') &&
           (at + part.size() == text.size() || text[at + part.size()] == ' ') &&
           SameWords(std::string_view(text).substr(at, part.size()), part);
  };
  size_t found = std::string::npos;
  if (wholeAt(text.size() - part.size())) {
    found = text.size() - part.size();
  } else {
    for (size_t at = 0; at + part.size() <= text.size(); ++at) {
      if (wholeAt(at)) {
        found = at;
        break;
      }
    }
  }
  if (found == std::string::npos) return text;
  return CollapsedBlanks(text.substr(0, found) + " " + text.substr(found + part.size()));
}

std::string Joined(const std::optional<std::string>& first,
                   const std::optional<std::string>& then) {
  return CollapsedBlanks(first.value_or("") + " " + then.value_or(""));
}

// The line split around two slashes: before, between, after.
struct Split {
  std::string before, surname, after;
};

Split SplitAt(std::string_view line, size_t open, size_t close) {
  Split split;
  split.before = CollapsedBlanks(line.substr(0, open));
  split.surname = CollapsedBlanks(line.substr(
      open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
  if (close != std::string_view::npos) split.after = CollapsedBlanks(line.substr(close + 1));
  return split;
}

}  // namespace

std::string CollapsedBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (IsBlank(c)) {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

PersonName NameOf(std::string_view line, const NamePieces& pieces) {
  std::vector<size_t> slashes;
  for (size_t at = line.find('/'); at != std::string_view::npos; at = line.find('/', at + 1)) {
    slashes.push_back(at);
  }
  const bool readable = slashes.size() == 2 || (slashes.size() == 1 && !pieces.surname.has_value());
  PersonName name;
  Split split;
  if (slashes.empty()) {
    split.before = CollapsedBlanks(line);
  } else if (slashes.size() == 1) {
    split = SplitAt(line, slashes[0], std::string_view::npos);
  } else {
    // The last two slashes: those of a slash in the given names come before the surname's.
    split = SplitAt(line, slashes[slashes.size() - 2], slashes.back());
  }
  // "/Nagy/ Ferenc": the given names after the surname, unless NSFX says they are its suffix.
  if (split.before.empty() && !(pieces.suffix && CollapsedBlanks(*pieces.suffix) == split.after)) {
    split.before = std::exchange(split.after, std::string());
  }

  if (readable && !split.surname.empty()) {
    // "1 NAME /Smith/" with "2 GIVN Robert": the line has no given names, GIVN gives them.
    name.given = split.before.empty() && pieces.given ? CollapsedBlanks(*pieces.given)
                                                      : std::move(split.before);
    name.surname = std::move(split.surname);
    name.suffix = std::move(split.after);
    return name;
  }
  // The line cannot say: the pieces, and where a piece is missing, what the line has of it.
  const std::string piecesSurname = Joined(pieces.surnamePrefix, pieces.surname);
  const bool fromPieces = !piecesSurname.empty();
  name.surname = fromPieces ? piecesSurname : split.surname;
  name.suffix = pieces.suffix ? CollapsedBlanks(*pieces.suffix) : std::move(split.after);
  if (pieces.given) {
    name.given = Joined(pieces.prefix, pieces.given);
  } else if (slashes.empty()) {
    // "1 NAME John Smith" with "2 SURN Smith": the words of the surname and suffix left out.
    name.given = WithoutWords(WithoutWords(split.before, name.suffix), name.surname);
  } else {
    name.given = std::move(split.before);
  }
  return name;
}

}  // namespace qm::gedcom
