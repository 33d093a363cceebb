// The operand, the database read into memory and the list made from it.
#include "family/database_list.h"

#include <filesystem>

#include "family/database_in_memory.h"
#include "family/gedcom_source.h"
#include "host/common/command_line.h"
#include "host/common/words.h"
#include "platform/run_error.h"

namespace qm {

std::string DatabaseDirectory(const std::vector<std::string>& operands) {
  if (operands.empty())
    throw UsageError(Tr("the database (a directory or a GEDCOM file) is missing"));
  if (operands.size() > 1) {
    throw UsageError(Format(Tr("one database only: '%s'"), operands[1].c_str()));
  }
  const std::string& given = operands[0];
  std::error_code error;
  if (given.empty() || (!std::filesystem::is_directory(given, error) &&
                        !std::filesystem::is_regular_file(given, error))) {
    throw CommandFailure(given + ": Path not found");
  }
  const std::filesystem::path canonical = std::filesystem::canonical(given, error);
  if (error) throw CommandFailure(given + ": Path not found");
  return canonical.string();
}

bool IsGedcomFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

DatabaseList::DatabaseList(HostFileSystem& hostFiles, const std::string& directory, ListKind kind,
                           CalendarDate today)
    : DatabaseList(hostFiles, directory, std::vector<ListKind>{kind}, today) {}

DatabaseList::DatabaseList(HostFileSystem& hostFiles, const std::string& directory,
                           const std::vector<ListKind>& kinds, CalendarDate today)
    : directory_(directory) {
  const auto currentYear = static_cast<int16_t>(YearOf(today));
  if (IsGedcomFile(directory)) {
    gedcom::GedcomWarnings warnings(directory);
    gedcom_ = ReadGedcomDatabase(directory, warnings);
    warnings_ = warnings.Summary();
    for (const ListKind kind : kinds) {
      lists_.push_back(std::make_unique<FamilyList>(
          kind, currentYear, MakeGedcomFamilySource(gedcom_, kind, currentYear)));
      views_.push_back(lists_.back().get());
    }
    return;
  }
  Read([&] {
    database_ = std::make_unique<DatabaseInMemory>(hostFiles, directory);
    for (const ListKind kind : kinds) {
      lists_.push_back(std::make_unique<FamilyList>(
          database_->files(), DatabaseInMemory::kDatabasePath, kind, currentYear));
      views_.push_back(lists_.back().get());
    }
  });
}

DatabaseList::~DatabaseList() = default;

void WriteWarnings(const DatabaseList& database, std::ostream& err) {
  for (const std::string& line : database.warnings()) err << "quillmark: " << line << "\n";
  err.flush();
}

void DatabaseList::Read(const std::function<void()>& body) const {
  try {
    body();
  } catch (const RunError& error) {
    throw CommandFailure(directory_ + ": " + error.what());
  }
}

}  // namespace qm
