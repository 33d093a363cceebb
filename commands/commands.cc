// Which of the two commands a command line runs. Which command a first argument names is
// quillmark's table (app/quillmark_main.cc).
#include "commands/commands.h"

#include "commands/commands_internal.h"

namespace qm {

int RunCommand(HostFileSystem& hostFiles, const std::vector<std::string>& arguments,
               std::ostream& out, std::ostream& err) {
  if (!arguments.empty() && arguments[0] == "upcoming") {
    return RunUpcoming(hostFiles, arguments, out, err);
  }
  return RunExport(hostFiles, arguments, out, err);
}

}  // namespace qm
