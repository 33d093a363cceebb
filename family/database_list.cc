// The operand, the database read into memory and the list made from it.
#include "family/database_list.h"

#include <filesystem>

#include "family/database_in_memory.h"
#include "host/common/command_line.h"
#include "host/common/words.h"
#include "platform/run_error.h"

namespace qm {

std::string DatabaseDirectory(const std::vector<std::string>& operands) {
  if (operands.empty()) throw UsageError(Tr("the database directory is missing"));
  if (operands.size() > 1) {
    throw UsageError(Format(Tr("one database directory only: '%s'"), operands[1].c_str()));
  }
  const std::string& given = operands[0];
  std::error_code error;
  if (given.empty() || !std::filesystem::is_directory(given, error)) {
    throw CommandFailure(given + ": Path not found");
  }
  const std::filesystem::path canonical = std::filesystem::canonical(given, error);
  if (error) throw CommandFailure(given + ": Path not found");
  return canonical.string();
}

DatabaseList::DatabaseList(HostFileSystem& hostFiles, const std::string& directory, ListKind kind,
                           CalendarDate today)
    : DatabaseList(hostFiles, directory, std::vector<ListKind>{kind}, today) {}

DatabaseList::DatabaseList(HostFileSystem& hostFiles, const std::string& directory,
                           const std::vector<ListKind>& kinds, CalendarDate today)
    : directory_(directory) {
  Read([&] {
    database_ = std::make_unique<DatabaseInMemory>(hostFiles, directory);
    for (const ListKind kind : kinds) {
      lists_.push_back(std::make_unique<FamilyList>(database_->files(),
                                                    DatabaseInMemory::kDatabasePath, kind,
                                                    static_cast<int16_t>(YearOf(today))));
      views_.push_back(lists_.back().get());
    }
  });
}

DatabaseList::~DatabaseList() = default;

void DatabaseList::Read(const std::function<void()>& body) const {
  try {
    body();
  } catch (const RunError& error) {
    throw CommandFailure(directory_ + ": " + error.what());
  }
}

}  // namespace qm
