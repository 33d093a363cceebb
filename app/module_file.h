// A shared object checked before dlopen(3) maps it. The loader maps the file's segments as they
// are written in its program headers, and a file cut short (a copy or an upgrade that did not
// finish, a full disk) is mapped past its end: the first use of a page there kills the program
// with SIGBUS. So the file must hold, within its size, the ELF header, the program headers,
// every segment they name and the section headers, which a linker writes last.
#pragma once

#include <string>

namespace qm {

// True for a whole ELF object of this machine's class; else false with the reason, a few words
// that follow the path in a message ("is cut short: ...").
bool IsWholeElfFile(const std::string& path, std::string& error);

}  // namespace qm
