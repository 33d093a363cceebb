// Running a command on the streams it is given, or on the standard ones. Which command a first
// argument names is quillmark's table (app/quillmark_main.cc).
#include "commands/commands.h"

#include <unistd.h>

#include <iostream>
#include <new>

#include "commands/command_support.h"
#include "commands/commands_internal.h"
#include "host/files/atomic_file.h"
#include "host/files/descriptor_buffer.h"

namespace qm {

int RunCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (!arguments.empty() && arguments[0] == "upcoming") return RunUpcoming(arguments, out, err);
  return RunExport(arguments, out, err);
}

int RunCommandOnStandardStreams(const std::vector<std::string>& arguments) {
  RemoveUnfinishedFilesOnEndingSignals();
  DescriptorBuffer buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  int status = kFailureStatus;
  try {
    status = RunCommand(arguments, out, std::cerr);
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
