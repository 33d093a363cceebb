// One line of a list as the report prints it and the text export writes it: the date text from
// column 1, blanks to column 20, then entryText; a date text of 20 characters or more ends its
// own line and entryText starts at column 20 of the next. entryText is the record-number field
// (the number right-aligned in five characters, then a blank; the commands' text of a GEDCOM
// file has the record's xref there, and a spouse's in the RIN's place), then
//   a person   the name                                  (birthdays, deaths)
//   a couple   "NAME (RIN) and " or "Unknown and " for RIN 0, then "NAME (RIN)" or "Unknown"
// The names come in whatever form the writer uses (code page 437 for the report); the screen's
// own folding of long lines is the report's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

inline constexpr std::string_view kBirthdayHeading = "  Date               RIN   Name";
inline constexpr std::string_view kAnniversaryHeading = "  Date              MRIN   Name";
inline constexpr size_t kEntryColumn = 20;  // where entryText starts

void AppendRecordField(std::string& text, int32_t record);
void AppendRecordField(std::string& text, std::string_view record);

// entryText, appended to text.
void AppendPersonText(std::string& text, int32_t rin, std::string_view name);
void AppendPersonText(std::string& text, std::string_view record, std::string_view name);
struct Spouse {
  int32_t rin = 0;  // 0: not recorded, "Unknown"
  std::string_view name;
};
void AppendCoupleText(std::string& text, int32_t mrin, Spouse first, Spouse second);
// A spouse named by a record text in place of the RIN; recorded false: "Unknown".
struct NamedSpouse {
  bool recorded = false;
  std::string_view name;
  std::string_view record;
};
void AppendCoupleText(std::string& text, std::string_view record, NamedSpouse first,
                      NamedSpouse second);

// line = the date text, the blanks to column 20 (or lineEnd and 19 blanks), entryText, lineEnd.
void ComposeListLine(std::string& line, std::string_view dateText, std::string_view entryText,
                     std::string_view lineEnd);

}  // namespace qm
