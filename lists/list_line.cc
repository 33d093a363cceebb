// The layout of a list line, shared by the report and the commands' text.
#include "lists/list_line.h"

#include <cstdio>

namespace qm {

namespace {

void AppendNumber(std::string& text, int32_t number) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
  text.append(digits, static_cast<size_t>(length));
}

void AppendSpouse(std::string& text, Spouse spouse, std::string_view unknown,
                  std::string_view joiner) {
  // The joiner is not added here, so the text for an unknown first spouse has to bring its own "
  // and ".
  if (spouse.rin == 0) {
    text.append(unknown);
    return;
  }
  text.append(spouse.name);
  text.append(" (");
  AppendNumber(text, spouse.rin);
  text.append(joiner);
}

}  // namespace

void AppendRecordField(std::string& text, int32_t record) {
  char field[16];
  // Five is a minimum width: 42 gets three blanks in front, while 123456 is written whole and
  // pushes the name one column right.
  const int length = std::snprintf(field, sizeof field, "%5d ", static_cast<int>(record));
  text.append(field, static_cast<size_t>(length));
}

void AppendRecordField(std::string& text, std::string_view record) {
  if (record.size() < 5) text.append(5 - record.size(), ' ');
  text.append(record);
  text.push_back(' ');
}

void AppendPersonText(std::string& text, int32_t rin, std::string_view name) {
  AppendRecordField(text, rin);
  text.append(name);
}

void AppendPersonText(std::string& text, std::string_view record, std::string_view name) {
  AppendRecordField(text, record);
  text.append(name);
}

void AppendCoupleText(std::string& text, int32_t mrin, Spouse first, Spouse second) {
  AppendRecordField(text, mrin);
  AppendSpouse(text, first, "Unknown and ", ") and ");
  AppendSpouse(text, second, "Unknown", ")");
}

void AppendCoupleText(std::string& text, std::string_view record, NamedSpouse first,
                      NamedSpouse second) {
  AppendRecordField(text, record);
  auto append = [&text](NamedSpouse spouse, std::string_view unknown, std::string_view joiner) {
    if (!spouse.recorded) {
      text.append(unknown);
      return;
    }
    text.append(spouse.name).append(" (").append(spouse.record).append(joiner);
  };
  append(first, "Unknown and ", ") and ");
  append(second, "Unknown", ")");
}

// line is overwritten first, so entryText and lineEnd must not be views into it.
void ComposeListLine(std::string& line, std::string_view dateText, std::string_view entryText,
                     std::string_view lineEnd) {
  line.assign(dateText);
  if (dateText.size() < kEntryColumn) {
    // A date text of 11 characters gets 8 blanks; one of 19 gets none and touches the entry. The
    // test above keeps this unsigned subtraction from wrapping.
    line.append(kEntryColumn - 1 - dateText.size(), ' ');
  } else {
    line.append(lineEnd);
    line.append(kEntryColumn - 1, ' ');
  }
  line.append(entryText);
  line.append(lineEnd);
}

}  // namespace qm
