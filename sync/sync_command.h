// quillmark sync URL DIR|GEDFILE: keeps the CalDAV calendar collection at URL holding the
// family's events, as `quillmark export --format ics` makes them with the same list and
// filter options, one way: the tree is the source, and only events sync made are changed or
// deleted, never one changed on the server since sync last wrote it (sync_plan.h). What it
// wrote is kept in the collection's state file (sync_state.h). Nothing of the tree is written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/host_file_system.h"

namespace qm {

// arguments[0] is "sync". Returns the exit status: 0 when the collection holds the tree's
// events, 1 on a failure or an event kept, 2 on a bad option.
int RunSync(HostFileSystem& hostFiles, const std::vector<std::string>& arguments, std::ostream& out,
            std::ostream& err);

}  // namespace qm
