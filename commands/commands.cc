// Which command a first argument names, and running it.
#include "commands/commands.h"

#include "commands/commands_internal.h"

namespace qm {

bool IsCommandName(std::string_view name) { return name == "export" || name == "upcoming"; }

int RunCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (!arguments.empty() && arguments[0] == "upcoming") return RunUpcoming(arguments, out, err);
  return RunExport(arguments, out, err);
}

}  // namespace qm
