// Where quillmark finds the executables it runs: in the program's own directory, which lies at
// the same place relative to the quillmark executable in the build tree (build/bin/quillmark,
// build/libexec/quillmark/) as when installed (/usr/bin/quillmark, /usr/libexec/quillmark/).
// The running executable is found through /proc/self/exe, or where /proc is not mounted (a
// container, a chroot) through the path it was started by, its links resolved; so neither PATH
// nor the name it was started by matter.
#pragma once

#include <string>

namespace qm {

// What the caller does with a program file: runs it (it must be executable) or loads it with
// dlopen, which only reads it (a shared object is installed without the execute bit).
enum class ProgramFileUse { kRun, kLoad };

// The path of the program file name, or empty with a one-line reason when it is not there or
// cannot be used so.
std::string ProgramFile(const std::string& name, ProgramFileUse use, std::string& error);

}  // namespace qm
