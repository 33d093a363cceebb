// The output kept off the database, written whole, and standard output reached only by a
// command that succeeds.
#include "host/common/command_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ios>
#include <iostream>
#include <new>

#include "host/common/command_line.h"
#include "host/common/descriptor_buffer.h"
#include "platform/dos_messages.h"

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

namespace {

[[noreturn]] void FailWithFileError(const std::string& path, std::error_code error) {
  // A missing directory on the way is ENOENT here; the program says "Path not found" for it.
  const std::string_view message =
      error == std::errc::no_such_file_or_directory ? "Path not found" : DosMessageFor(error);
  throw CommandFailure(path + ": " + std::string(message));
}

}  // namespace

std::unique_ptr<ReplacingFile> OpenReplacingOutputFile(const std::string& path) {
  std::error_code error;
  std::unique_ptr<ReplacingFile> file = ReplacingFile::Open(path, error);
  if (!file) FailWithFileError(path, error);
  return file;
}

void CommitOutputFile(ReplacingFile& file, const std::string& path) {
  if (const std::error_code error = file.Commit()) FailWithFileError(path, error);
}

void WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  const std::unique_ptr<ReplacingFile> file = OpenReplacingOutputFile(path);
  file->stream().exceptions(std::ios::badbit);
  try {
    write(file->stream());
  } catch (const std::ios_base::failure&) {
    // Not committed: the new file goes with it.
    const std::error_code error = file->WriteError();
    FailWithFileError(path, error ? error : std::make_error_code(std::errc::io_error));
  }
  file->stream().exceptions(std::ios::goodbit);
  CommitOutputFile(*file, path);
}

void FlushStandardOutput(std::ostream& out) {
  out.flush();
  if (out) return;
  // Standard output is a DescriptorBuffer in the executable, which knows the error.
  const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
  const std::error_code error = buffer != nullptr && buffer->error()
                                    ? buffer->error()
                                    : std::make_error_code(std::errc::io_error);
  throw CommandFailure("standard output: " + std::string(DosMessageFor(error)));
}

int RunOnStandardStreams(const std::function<int(std::ostream& out)>& command) {
  RemoveUnfinishedFilesOnEndingSignals();
  DescriptorBuffer buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  int status = kFailureStatus;
  try {
    status = command(out);
  } catch (const std::bad_alloc&) {
    std::cerr << "quillmark: Out of memory\n";
  } catch (const std::exception& failure) {
    std::cerr << "quillmark: " << failure.what() << "\n";
  }
  if (status != 0) {
    buffer.Discard();
    return status;
  }
  try {
    FlushStandardOutput(out);
  } catch (const CommandFailure& failure) {
    std::cerr << "quillmark: " << failure.what() << "\n";
    return kFailureStatus;
  }
  return 0;
}

}  // namespace qm
