// The program's own directory, from the running executable: QUILLMARK_PROGRAM_DIRECTORY is
// its path relative to the directory of quillmark, set by the build from the install layout.
#include "app/program_files.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace qm {

std::string ProgramFile(const std::string& name, std::string& error) {
  std::error_code failure;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) {
    error = "cannot find the program's own files: /proc/self/exe: " + failure.message();
    return "";
  }
  const std::filesystem::path path =
      (self.parent_path() / QUILLMARK_PROGRAM_DIRECTORY / name).lexically_normal();
  if (::access(path.c_str(), X_OK) != 0) {
    error = "cannot run " + path.string() + ": " +
            std::error_code(errno, std::generic_category()).message();
    return "";
  }
  return path.string();
}

}  // namespace qm
