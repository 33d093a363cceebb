// The output file written whole, and standard output reached only by a command that succeeds.
#include "host/common/command_output.h"

#include <unistd.h>

#include <ios>
#include <iostream>
#include <new>

#include "host/common/command_line.h"
#include "host/common/descriptor_buffer.h"
#include "platform/dos_messages.h"

namespace qm {

namespace {

[[noreturn]] void FailWithFileError(const std::string& path, std::error_code error) {
  // A missing directory on the way is ENOENT here; the program says "Path not found" for it.
  const std::string_view message =
      error == std::errc::no_such_file_or_directory ? "Path not found" : DosMessageFor(error);
  // The file would have been replaced by one that others may read, or not read, otherwise; or
  // the caller's check says what the file is.
  if (error.category() != std::generic_category() && error.category() != std::system_category()) {
    throw CommandFailure(path + ": " + std::string(message) + " (" + error.message() + ")");
  }
  throw CommandFailure(path + ": " + std::string(message));
}

}  // namespace

std::unique_ptr<ReplacingFile> OpenReplacingOutputFile(const std::string& path,
                                                       ReplacingFile::TargetCheck check) {
  std::error_code error;
  std::unique_ptr<ReplacingFile> file =
      ReplacingFile::Open(path, error, ReplacingFile::NewFile::UnnamedFirst, std::move(check));
  if (!file) FailWithFileError(path, error);
  return file;
}

void CommitOutputFile(ReplacingFile& file, const std::string& path) {
  if (const std::error_code error = file.Commit()) FailWithFileError(path, error);
}

void WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write,
                     ReplacingFile::TargetCheck check) {
  const std::unique_ptr<ReplacingFile> file = OpenReplacingOutputFile(path, std::move(check));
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
  if (error == std::errc::bad_file_descriptor) {
    throw CommandFailure("standard output is closed: nothing was written (give --output FILE)");
  }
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
