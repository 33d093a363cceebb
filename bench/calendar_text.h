// Whether a wall calendar holds every entry in its text layer: the words of each entry's names
// (from the same list exported as CSV) are looked for among the words pdftotext reads from the
// PDF, each word as often as the names have it. A name cut short, broken in two or left out is
// missing.
#pragma once

#include <filesystem>
#include <string>

namespace qm::bench {

struct CalendarText {
  std::string failure;  // empty when both files could be read
  long entries = 0;     // in the CSV
  long missingWords = 0;
};

CalendarText CheckCalendarText(const std::filesystem::path& pdf, const std::filesystem::path& csv);

}  // namespace qm::bench
