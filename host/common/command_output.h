// Where a command's output goes: a file, replaced only once complete (replacing_file.h), or
// standard output, which only a command that succeeds reaches. Keeping either off the
// database's own files is the family layer's (family/database/database_output.h), which knows the
// database. Failures are CommandFailure (command_line.h) with the program's messages for the
// host's errors.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "host/common/replacing_file.h"

namespace qm {

// The output file, replaced only once complete: opened as the new file that takes its place at
// CommitOutputFile. Failures are CommandFailure("FILE: MESSAGE") with the program's messages
// for the host's errors ("Permission denied", "Disk full", "Path not found", "Device
// unavailable", ...), followed by what an error of the program's own says, in parentheses. The
// check is asked about the file to be replaced at the open and just before the commit
// (replacing_file.h).
std::unique_ptr<ReplacingFile> OpenReplacingOutputFile(const std::string& path,
                                                       ReplacingFile::TargetCheck check = {});
void CommitOutputFile(ReplacingFile& file, const std::string& path);
// Opens the output file, runs write on its stream and commits it. The first write that fails
// ends write at once (an exception through it), so that a full disk or a file size limit does
// not make the rest of a long export for nothing.
void WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write,
                     ReplacingFile::TargetCheck check = {});

// Flushes what went to standard output: CommandFailure("standard output: MESSAGE") when it
// could not be written ("Disk full", ...).
void FlushStandardOutput(std::ostream& out);

// Runs command, given standard output, as the executables run a command, with standard error
// for its messages; returns its exit status. A signal that ends the command removes its
// unfinished output file first, and SIGXFSZ is ignored (a file size limit is "Disk full").
// Standard output is written in blocks and only what a command that succeeds writes reaches
// it: a failure ("Out of memory" among them) before the first 64 KiB leaves it untouched.
int RunOnStandardStreams(const std::function<int(std::ostream& out)>& command);

}  // namespace qm
