// The report file question. What is typed is kept byte for byte; only the banner shows the name
// in capitals.
#include "flow/report_file.h"

#include <string>

#include "platform/ascii_case.h"
#include "platform/line_entry.h"
#include "ui/key_input.h"

namespace qm {

namespace {

// Both questions and their blanking use this row, so SelectOutputFile clears it after each answer;
// otherwise the tail of a longer text would stay behind a shorter one.
constexpr int kPromptRow = 18;
constexpr int kPromptColumn = 15;
constexpr int kBannerRow = 12;
constexpr int kBannerColumn = 20;
// Find-first attribute mask: ordinary files and directories.
constexpr uint16_t kFilesAndDirectories = 0x10;

// Starts at column 1 so that the 80 spaces cover the row exactly, and sets the prompt colours
// first because the spaces carry them.
void BlankPromptRow(Machine& machine, const RunState& state) {
  machine.video.Locate(kPromptRow, 1);
  machine.video.SetColours(state.promptColours.foreground, state.promptColours.background);
  machine.video.Write(std::string(80, ' '));
}

}  // namespace

bool SelectOutputFile(Machine& machine, RunState& state) {
  VideoPages& video = machine.video;
  video.Locate(kPromptRow, kPromptColumn);
  video.SetColours(state.promptColours.foreground, state.promptColours.background);
  video.Write("Location and name of file: ");
  // Stored before the existence check, so a refused name stays in the state as well.
  state.outputFileName = ReadTypedLine(video, machine.keyboard);
  BlankPromptRow(machine, state);

  // An empty answer matches nothing and is accepted here without a question; it stays empty until
  // OpenOutputFile puts the default name in its place.
  if (!FileExists(machine, state.outputFileName)) return true;

  video.Locate(kPromptRow, kPromptColumn);
  video.SetColours(state.promptColours.foreground, state.promptColours.background);
  video.Write(state.outputFileName + " already exists.  Overwrite it? (Y/N) ");
  const KeyCode answer = WaitKey(machine);
  BlankPromptRow(machine, state);
  // Any other key, Enter and Esc included, counts as no.
  return answer == 'Y' || answer == 'y';
}

void OpenOutputFile(Machine& machine, RunState& state) {
  // The default goes into this local copy only; state.outputFileName stays empty.
  const std::string name =
      state.outputFileName.empty() ? std::string(kDefaultOutputName) : state.outputFileName;
  // Creating comes before drawing, so a failure throws with no banner shown and the channel
  // unchanged.
  state.outputChannel = machine.files.CreateOutput(name);

  VideoPages& video = machine.video;
  video.Locate(kBannerRow, kBannerColumn);
  video.SetColours(state.closingColours.foreground, state.closingColours.background);
  video.Write("Writing to file: " + AsciiUpper(name));
  // Later writes that set no colours of their own get the prompt colours, not the banner's.
  video.SetColours(state.promptColours.foreground, state.promptColours.background);
}

bool FileExists(Machine& machine, std::string_view name) {
  if (name.empty()) return false;  // an empty pattern names nothing
  return machine.files.FindFirst(name, kFilesAndDirectories);
}

}  // namespace qm
