// The option codes lie above those of a character and those the commands give their own long
// options (256 on).
#include "commands/options/people_options.h"

#include "host/common/command_line.h"
#include "host/common/words.h"

namespace qm {

namespace {

enum Code {
  kHome = 512,
  kRelatives,
  kDescendants,
  kAncestors,
  kSurname,
  kNoRelations,
  kWarnings,
};

// The highest --relatives: further than any tree's people are apart.
constexpr int kMostDegrees = 10000;

}  // namespace

std::vector<option> WithPeopleOptions(std::initializer_list<option> own) {
  std::vector<option> options;
  for (const option& each : own) {
    if (each.name != nullptr) options.push_back(each);
  }
  options.push_back({"home", required_argument, nullptr, kHome});
  options.push_back({"relatives", required_argument, nullptr, kRelatives});
  options.push_back({"descendants", no_argument, nullptr, kDescendants});
  options.push_back({"ancestors", no_argument, nullptr, kAncestors});
  options.push_back({"surname", required_argument, nullptr, kSurname});
  options.push_back({"no-relations", no_argument, nullptr, kNoRelations});
  options.push_back({"warnings", required_argument, nullptr, kWarnings});
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

bool PeopleOption(int code, const char* value, PeopleChoice& choice) {
  switch (code) {
    case kHome:
      if (*value == '\0') throw UsageError(Tr("--home: the person is empty"));
      choice.home = value;
      return true;
    case kRelatives:
      choice.relatives = NumberOption("relatives", value, 0, kMostDegrees);
      return true;
    case kDescendants:
      choice.descendants = true;
      return true;
    case kAncestors:
      choice.ancestors = true;
      return true;
    case kSurname:
      if (*value == '\0') throw UsageError(Tr("--surname: the surname is empty"));
      choice.surnames.emplace_back(value);
      return true;
    case kNoRelations:
      choice.relationWords = false;
      return true;
    case kWarnings:
      if (std::string_view(value) != "all" && std::string_view(value) != "first") {
        throw UsageError(Format(Tr("--warnings: '%s' is neither all nor first"), value));
      }
      choice.everyWarning = std::string_view(value) == "all";
      return true;
    default:
      return false;
  }
}

void CheckPeopleChoice(const PeopleChoice& choice) {
  if (choice.FamilyFilter() && choice.home.empty()) {
    throw UsageError(Tr("--relatives, --descendants and --ancestors need --home PERSON"));
  }
}

std::string PeopleOptionsHelp(size_t column) {
  const struct {
    const char* option;
    const char* text;
  } kLines[] = {
      {"--home PERSON",
       "the person the calendar is for, by xref (I42) or by\n"
       "name as the lists show it (\"Anna MÜLLER\"); each entry\n"
       "then says who it is to them (GEDCOM files only)"},
      {"--relatives N",
       "with --home: only blood relatives within N degrees\n"
       "(a parent 1, a sibling 2, an aunt 3, a first cousin\n"
       "4) and their spouses"},
      {"--descendants", "with --home: only descendants, and their spouses"},
      {"--ancestors", "with --home: only ancestors"},
      {"--surname NAME",
       "only people of that surname, as often as wanted\n"
       "(letter case and accents ignored)"},
      {"--no-relations", "with --home: leave out the words of relationship"},
      {"--warnings WHICH",
       "all: every warning of a GEDCOM file's reading; first\n"
       "(the default): the first five and a count"},
  };
  std::string help;
  for (const auto& line : kLines) {
    std::string start = std::string("      ") + line.option;
    start.resize(std::max(column, start.size() + 2), ' ');
    const std::string text = line.text;
    size_t from = 0;
    for (size_t end = text.find('\n'); from <= text.size(); end = text.find('\n', from)) {
      if (end == std::string::npos) end = text.size();
      help += (from == 0 ? start : std::string(column, ' ')) + text.substr(from, end - from) + "\n";
      from = end + 1;
    }
  }
  return help;
}

std::string HelpWithPeopleOptions(const char* help, size_t column) {
  std::string text = help;
  const size_t at = text.find("  -h, --help");
  text.insert(at == std::string::npos ? text.size() : at, PeopleOptionsHelp(column));
  return text;
}

}  // namespace qm
