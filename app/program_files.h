// Where quillmark finds the executables it runs: in the program's own directory, which lies at
// the same place relative to the quillmark executable in the build tree (build/bin/quillmark,
// build/libexec/quillmark/) as when installed (/usr/bin/quillmark, /usr/libexec/quillmark/).
// The quillmark executable is found through /proc/self/exe, so neither PATH nor the name it was
// started by matter.
#pragma once

#include <string>

namespace qm {

// The path of the program file name, or empty with a one-line reason when it is not there.
std::string ProgramFile(const std::string& name, std::string& error);

}  // namespace qm
