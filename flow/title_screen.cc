// The title screen's texts, where they stand and how the backdrop fills the text area.
#include "flow/title_screen.h"

#include <array>
#include <string>
#include <string_view>

namespace qm {

namespace {

// The title screen's texts and where they start (row, column); the notice lines are 57, 38
// and 47 characters long.
constexpr std::string_view kProgramTitle = " * Quillmark * ";
constexpr std::string_view kForLine = " *     for     * ";
constexpr std::string_view kPafLine = " Personal Ancestral File (tm) ";
struct PlacedText {
  int row;
  int column;
  std::string_view text;
};
constexpr std::array<PlacedText, 3> kTrademarkNotice{{
    {20, 12, "Personal Ancestral File and PAF are registered trademarks"},
    {21, 21, "of their owner, used here only to name"},
    {22, 16, "the genealogy files that this program can read."},
}};
static_assert(kTrademarkNotice[0].text.size() == 57 && kTrademarkNotice[1].text.size() == 38 &&
              kTrademarkNotice[2].text.size() == 47);
constexpr char kShade = static_cast<char>(178);

}  // namespace

void DrawTitleScreen(Machine& machine) {
  VideoPages& video = machine.video;
  video.SetColours(7, 0);
  video.ClearTextArea();
  const std::string shadeLine(kScreenColumns, kShade);
  // The line end after the 24th line scrolls the text area: rows 1-23 shaded, row 24 blank.
  for (int line = 0; line < kTextAreaRows; ++line) video.WriteLine(shadeLine);

  video.SetColours(14, 0);
  video.Locate(6, 40 - static_cast<int>(kProgramTitle.size()) / 2);
  video.WriteLine(kProgramTitle);
  video.Locate(7, 31);
  video.WriteLine(kForLine);
  video.Locate(8, 25);
  video.WriteLine(kPafLine);
  for (const PlacedText& line : kTrademarkNotice) {
    video.Locate(line.row, line.column);
    video.Write(line.text);
  }
  video.SetColours(7, 0);
}

}  // namespace qm
