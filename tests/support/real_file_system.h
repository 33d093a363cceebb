// The host's real files (host/files/PosixFileSystem) for tests in the program's folders, which
// include nothing from host/ themselves.
#pragma once

#include <memory>

#include "platform/host_file_system.h"

namespace qm::testing {

std::unique_ptr<HostFileSystem> MakeRealFileSystem();

}  // namespace qm::testing
