// The database's files by name, and by device and inode through any link.
#include "family/database_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/common/command_line.h"

namespace qm {

bool IsDatabaseFileName(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name == "INDIV2.DAT" || name == "MARR2.DAT" || name == "NAME2.DAT";
}

// As the program refuses a report file that is one of the database's files.
void CheckOutputIsNotDatabase(const std::string& output, const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path path(output);
  const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const bool inDirectory = fs::equivalent(parent, directory, error) && !error;
  bool sameFile = false;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    if (!IsDatabaseFileName(entry.path().filename().string())) continue;
    std::error_code ignored;
    sameFile = sameFile || fs::equivalent(entry.path(), path, ignored);
  }
  if ((inDirectory && IsDatabaseFileName(path.filename().string())) || sameFile) {
    throw CommandFailure(output + ": Permission denied");
  }
}

void CheckStandardOutputIsNotDatabase(const std::string& directory) {
  struct stat output {};
  // Only a regular file can be a database file; a closed standard output fails when written.
  if (::fstat(STDOUT_FILENO, &output) != 0 || !S_ISREG(output.st_mode)) return;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (!IsDatabaseFileName(entry.path().filename().string())) continue;
    struct stat database {};
    if (::stat(entry.path().c_str(), &database) == 0 && database.st_dev == output.st_dev &&
        database.st_ino == output.st_ino) {
      throw CommandFailure("standard output: Permission denied");
    }
  }
}

}  // namespace qm
