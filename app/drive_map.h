// The drives of the PC as the host options and the starting directory give them:
//   A:  the directory Quillmark was started in, so the first menu's default choice reads the
//       database where the user stands;
//   C:  the root "/", its current directory the starting directory;
//   B:  nothing;
// and each --drive X=DIR maps X to DIR (current directory its root) in place of the default.
// The roots are host directories and reach the host unchanged; the current directory of C: is
// a DOS path and so is written in code page 437.
#pragma once

#include <filesystem>

#include "app/host_options.h"
#include "host/files/utf8_names_file_system.h"
#include "platform/dos_files.h"

namespace qm {

// options.drives must be resolved (absolute). start is the starting directory, empty when it
// cannot be known (A: then stays unmapped and C: starts in its root). C: is the current drive.
void MapDrives(const HostOptions& options, const std::filesystem::path& start, DosFiles& files,
               Utf8NamesFileSystem& names);

}  // namespace qm
