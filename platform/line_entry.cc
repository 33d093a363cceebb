#include "platform/line_entry.h"

#include <algorithm>

namespace qm {

namespace {
constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kDelete = 127;  // Ctrl+Backspace: a control character, not a glyph
// The text is shown up to this column; the cursor may stand one further, after it.
constexpr int kLastTextColumn = kScreenColumns - 1;
}  // namespace

std::string ReadTypedLine(VideoPages& video, Keyboard& keyboard) {
  const int row = video.CursorRow();
  const int startColumn = video.CursorColumn();
  const bool wasVisible = video.CursorVisible();
  // The field: from the start column to column 79 (one column when typing starts in column 80).
  const size_t width =
      static_cast<size_t>(std::max(kLastTextColumn, startColumn) - startColumn) + 1;
  std::string line;
  size_t shown = 0;  // characters shown, the line's last ones

  // Shows the end of the line that fits the field, blanks what the line no longer covers, and
  // places the cursor after the text. Positions come from the start column, so nothing wraps.
  auto show = [&] {
    const size_t now = std::min(line.size(), width);
    video.Locate(row, startColumn, true);
    video.Write(std::string_view(line).substr(line.size() - now));
    if (now < shown) video.Write(std::string(shown - now, ' '));
    shown = now;
    video.Locate(row, std::min(startColumn + static_cast<int>(shown), kScreenColumns), true);
  };
  show();
  for (;;) {
    const std::string key = keyboard.Inkey();
    if (key.size() != 1) continue;  // no key, or a key without a character
    const char c = key[0];
    if (c == kEnter) break;
    if (c == kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
    } else if (c == kEscape) {
      line.clear();
    } else if (static_cast<unsigned char>(c) >= 32 && c != kDelete &&
               line.size() < kTypedLineLength) {
      line.push_back(c);
    } else {
      continue;
    }
    show();
  }
  video.SetCursorVisible(wasVisible);
  return line;
}

}  // namespace qm
