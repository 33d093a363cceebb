// The two commands, each over its arguments (the command's name first).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/host_file_system.h"

namespace qm {

int RunExport(HostFileSystem& hostFiles, const std::vector<std::string>& arguments,
              std::ostream& out, std::ostream& err);
int RunUpcoming(HostFileSystem& hostFiles, const std::vector<std::string>& arguments,
                std::ostream& out, std::ostream& err);

}  // namespace qm
