// The operand, the database read into memory and the list made from it.
#include "family/database/database_list.h"

#include <filesystem>

#include "family/database/database_output.h"
#include "family/gedcom/gedcom_source.h"
#include "family/paf/database_in_memory.h"
#include "family/paf/paf_source.h"
#include "host/common/command_line.h"
#include "platform/run_error.h"

namespace qm {

DatabasePath FindDatabase(const std::string& given) {
  std::error_code error;
  const bool isDirectory = !given.empty() && std::filesystem::is_directory(given, error);
  if (!isDirectory && (given.empty() || !std::filesystem::is_regular_file(given, error))) {
    throw CommandFailure(given + ": Path not found");
  }
  const std::filesystem::path canonical = std::filesystem::canonical(given, error);
  if (error) throw CommandFailure(given + ": Path not found");
  return {isDirectory ? DatabaseKind::kPaf : DatabaseKind::kGedcom, canonical.string()};
}

DatabaseList::DatabaseList(HostFileSystem& hostFiles, const DatabasePath& database, ListKind kind,
                           CalendarDate today)
    : DatabaseList(hostFiles, database, std::vector<ListKind>{kind}, today) {}

DatabaseList::DatabaseList(HostFileSystem& hostFiles, const DatabasePath& database,
                           const std::vector<ListKind>& kinds, CalendarDate today)
    : path_(database) {
  const auto currentYear = static_cast<int16_t>(YearOf(today));
  if (database.IsGedcom()) {
    gedcom::GedcomWarnings warnings(database.path);
    try {
      gedcom_ = ReadGedcomDatabase(database.path, warnings);
    } catch (const CommandFailure& failure) {
      // One of a PAF database's own files, given for its directory.
      if (!IsDatabaseFileName(std::filesystem::path(database.path).filename().string())) throw;
      throw CommandFailure(std::string(failure.what()) +
                           " (a PAF database is read from its directory)");
    }
    warnings_ = warnings.Summary();
    for (const ListKind kind : kinds) {
      lists_.push_back(std::make_unique<FamilyList>(
          kind, currentYear, MakeGedcomFamilySource(gedcom_, kind, currentYear)));
      views_.push_back(lists_.back().get());
    }
    return;
  }
  Read([&] {
    database_ = std::make_unique<DatabaseInMemory>(hostFiles, database.path);
    for (const ListKind kind : kinds) {
      lists_.push_back(std::make_unique<FamilyList>(
          kind, currentYear,
          MakePafFamilySource(database_->files(), DatabaseInMemory::kDatabasePath, kind,
                              currentYear)));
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
    throw CommandFailure(path_.path + ": " + error.what());
  }
}

}  // namespace qm
