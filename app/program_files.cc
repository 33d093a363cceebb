// The program's own directory, from the running executable: QUILLMARK_PROGRAM_DIRECTORY is
// its path relative to the directory of quillmark, set by the build from the install layout.
#include "app/program_files.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace qm {

namespace {

// The running executable with its links resolved, or empty with the reason.
std::filesystem::path RunningExecutable(std::string& error) {
  std::error_code failure;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (!failure) return self;
  // No /proc: the name execve(2) was given, which is the path a shell found on PATH, or one
  // relative to the directory the program was started in, which it has not left.
  const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  if (started != nullptr) {
    std::error_code unresolved;
    self = std::filesystem::canonical(started, unresolved);
    if (!unresolved) return self;
  }
  error = "cannot find the program's own files: /proc/self/exe: " + failure.message();
  return {};
}

}  // namespace

std::string ProgramFile(const std::string& name, ProgramFileUse use, std::string& error) {
  const std::filesystem::path self = RunningExecutable(error);
  if (self.empty()) return "";
  const std::filesystem::path path =
      (self.parent_path() / QUILLMARK_PROGRAM_DIRECTORY / name).lexically_normal();
  if (::access(path.c_str(), use == ProgramFileUse::kRun ? X_OK : R_OK) != 0) {
    error = std::string(use == ProgramFileUse::kRun ? "cannot run " : "cannot load ") +
            path.string() + ": " + std::error_code(errno, std::generic_category()).message();
    return "";
  }
  return path.string();
}

}  // namespace qm
