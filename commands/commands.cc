// Running a command on the streams it is given, or on the standard ones. Which command a first
// argument names is quillmark's table (app/quillmark_main.cc).
#include "commands/commands.h"

#include <unistd.h>

#include <iostream>
#include <new>

#include "commands/command_support.h"
#include "commands/commands_internal.h"
#include "host/common/descriptor_buffer.h"
#include "host/common/replacing_file.h"

namespace qm {

// Chooses the command and guards standard output around it. Whatever is not "upcoming", an empty
// argument list included, goes to RunExport. On the standard streams the output collects in a
// DescriptorBuffer, which is flushed after status 0 and discarded otherwise.
int RunCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (!arguments.empty() && arguments[0] == "upcoming") return RunUpcoming(arguments, out, err);
  return RunExport(arguments, out, err);
}

int RunOnStandardStreams(const std::function<int(std::ostream& out)>& command) {
  RemoveUnfinishedFilesOnEndingSignals();
  DescriptorBuffer buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  // Stays the result when the command ends by an exception instead of returning.
  int status = kFailureStatus;
  try {
    status = command(out);
  } catch (const std::bad_alloc&) {
    std::cerr << "quillmark: Out of memory\n";
  } catch (const std::exception& failure) {
    std::cerr << "quillmark: " << failure.what() << "\n";
  }
  if (status != 0) {
    // Drops what is still held before the buffer goes out of scope.
    buffer.Discard();
    return status;
  }
  // A command that succeeded still fails if its last block cannot be written, so status 0 is
  // returned after the flush.
  try {
    FlushStandardOutput(out);
  } catch (const CommandFailure& failure) {
    std::cerr << "quillmark: " << failure.what() << "\n";
    return kFailureStatus;
  }
  return 0;
}

int RunCommandOnStandardStreams(const std::vector<std::string>& arguments) {
  return RunOnStandardStreams(
      [&](std::ostream& out) { return RunCommand(arguments, out, std::cerr); });
}

}  // namespace qm
