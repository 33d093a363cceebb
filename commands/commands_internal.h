// The two commands, each over its arguments (the command's name first).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qm {

int RunExport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunUpcoming(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qm
