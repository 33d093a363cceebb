// Choosing and opening the report file: the name question and the overwrite question, shown
// below the output menu while it is still on the screen, then output channel 1 and its banner.
// Writing the report to the channel and closing it are the report writer's job.
#pragma once

#include <string_view>

#include "flow/run_state.h"
#include "platform/machine.h"

namespace qm {

inline constexpr std::string_view kDefaultOutputName = "PRINT.DAT";

// Asks "Location and name of file: " on row 18 and keeps the answer, exactly as typed, in
// state.outputFileName. A name that exists brings the overwrite question; only Y or y accepts
// it. Returns true when the name is accepted. Writes on the drawing page (the menu's page) and
// opens nothing.
bool SelectOutputFile(Machine& machine, RunState& state);

// Opens state.outputFileName ("PRINT.DAT" when empty) as output channel 1, created or replaced
// and empty, into state.outputChannel, and shows the banner "Writing to file: NAME" on row 12.
// A name that cannot be opened throws RunError with the DOS message.
void OpenOutputFile(Machine& machine, RunState& state);

// True when a file or directory matches the name (a DOS path, wildcards * and ? allowed);
// hidden entries do not count. A bad name or a missing directory is simply false.
bool FileExists(Machine& machine, std::string_view name);

}  // namespace qm
