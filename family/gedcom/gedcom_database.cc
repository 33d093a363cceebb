// A GEDCOM file read, and its records' numbers.
#include "family/gedcom/gedcom_database.h"

#include <cstdint>
#include <limits>

#include "host/common/command_line.h"

namespace qm {

int32_t RecordNumberOf(std::string_view xref, size_t position) {
  const size_t end = xref.find_last_of("0123456789");
  int64_t number = 0;
  if (end != std::string_view::npos) {
    size_t start = end;
    while (start > 0 && xref[start - 1] >= '0' && xref[start - 1] <= '9') --start;
    for (size_t i = start; i <= end && number <= std::numeric_limits<int32_t>::max(); ++i) {
      number = number * 10 + (xref[i] - '0');
    }
  }
  if (number >= 1 && number <= std::numeric_limits<int32_t>::max())
    return static_cast<int32_t>(number);
  return static_cast<int32_t>(position + 1);
}

std::shared_ptr<const GedcomDatabase> ReadGedcomDatabase(const std::string& path,
                                                         gedcom::GedcomWarnings& warnings) {
  auto database = std::make_shared<GedcomDatabase>();
  std::string error;
  if (!gedcom::ReadGedcomFile(path, warnings, database->read, error)) {
    throw CommandFailure(path + ": " + error);
  }
  return database;
}

}  // namespace qm
