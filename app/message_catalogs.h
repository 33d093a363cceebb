// The catalogs of the commands' words (host/common/words.h) for the executable that is running:
// the build tree's when it runs from the build tree, the installed ones when installed. The
// interactive program takes none: its texts are its own.
#pragma once

namespace qm {

// relativeDirectory: the locale directory from the running executable's directory.
void UseProgramMessageCatalogs(const char* relativeDirectory);

}  // namespace qm
