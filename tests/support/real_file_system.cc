/*
 * Creates a new PosixFileSystem on each call; the caller owns it.
 */
#include "tests/support/real_file_system.h"

#include "host/files/posix_file_system.h"

namespace qm::testing {

std::unique_ptr<HostFileSystem> MakeRealFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace qm::testing
