// The window and menu box: checks the window description, draws the framed box unseen on the page
// above the visible one, shows it whole, then returns, waits for one key or runs the menu. Taking
// the window off again is RestoreVisiblePage's job (restore_visible_page).
#include "ui/window_box.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/ascii_case.h"
#include "platform/run_error.h"
#include "ui/key_input.h"
#include "ui/moussubs.h"
#include "ui/video_state.h"

namespace qm {

namespace {

// The last page a window may use; page 0 is the base screen.
constexpr int kTopVideoPage = kVideoPageCount - 1;
// The row limit is a constant: the BIOS is asked for the columns only.
constexpr int kBottomScreenRow = 25;
// Vertical mouse motion, in driver units, beyond which the bar moves by one item.
constexpr int kMotionThreshold = 17;

constexpr const char* kNotEnoughPages = "Error: Windows - not enough video pages";
constexpr const char* kBadTextArray = "Error: Windows - text array dimensioned incorrectly";
constexpr const char* kOffScreen = "Error: Windows - part of window is off screen";
constexpr const char* kBadEdge = "Error: Windows - Edge line type incorrect";
constexpr const char* kNoUniqueCharacter = "Error: Windows - No unique character";

// Frame characters in code page 437, indexed by the edge style.
struct EdgeCharacters {
  char topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal;
};

constexpr std::array<EdgeCharacters, 3> kEdgeStyles = {{
    {' ', ' ', ' ', ' ', ' ', ' '},                    // 0 blank
    {'\xDA', '\xBF', '\xC0', '\xD9', '\xB3', '\xC4'},  // 1 single line
    {'\xC9', '\xBB', '\xC8', '\xBC', '\xBA', '\xCD'},  // 2 double line
}};

// What the box needs of the description, worked out afresh on every call.
struct Geometry {
  int itemCount = 0;  // N
  int widest = 0;
  int bottomRow = 0;
  int rightColumn = 0;
};

Geometry WorkOutGeometry(const WindowDescription& window, const MenuLines& lines) {
  Geometry geometry;
  geometry.itemCount = lines.LastIndex();
  for (const std::string& line : lines.lines) {
    geometry.widest = std::max(geometry.widest, static_cast<int>(line.size()));
  }
  geometry.bottomRow = window.top + geometry.itemCount + 1;
  geometry.rightColumn = window.left + geometry.widest + 3;
  return geometry;
}

// A fault in the description ends the run: the message goes on the base screen at the cursor,
// followed by a line end.
[[noreturn]] void FailWindow(Machine& machine, const char* message) {
  machine.video.SelectPages(0, 0);
  machine.video.WriteLine(message);
  throw RunError(message, RunError::Kind::Window);
}

// Line i (1-based) filled with blanks to the width of the longest line.
std::string FilledLine(const MenuLines& lines, int item, int widest) {
  std::string text = lines.lines[static_cast<size_t>(item - 1)];
  text.append(static_cast<size_t>(widest) - text.size(), ' ');
  return text;
}

void WriteAt(VideoPages& video, int row, int column, int foreground, int background,
             const std::string& text) {
  video.Locate(row, column, false);
  video.SetColours(foreground, background);
  video.Write(text);
}

void DrawBox(VideoPages& video, const WindowDescription& window, const MenuLines& lines,
             const Geometry& geometry, const std::string& title, const std::string& footer) {
  const EdgeCharacters& edge = kEdgeStyles[static_cast<size_t>(window.edge)];
  const std::string horizontal(static_cast<size_t>(geometry.widest) + 2, edge.horizontal);

  WriteAt(video, window.top, window.left, window.edgeFg, window.edgeBg,
          edge.topLeft + horizontal + edge.topRight);
  for (int item = 1; item <= geometry.itemCount; ++item) {
    const int row = window.top + item;
    WriteAt(video, row, window.left, window.edgeFg, window.edgeBg, std::string(1, edge.vertical));
    video.SetColours(window.textFg, window.textBg);
    video.Write(" " + FilledLine(lines, item, geometry.widest) + " ");
    video.SetColours(window.edgeFg, window.edgeBg);
    video.Write(std::string(1, edge.vertical));
  }
  WriteAt(video, geometry.bottomRow, window.left, window.edgeFg, window.edgeBg,
          edge.bottomLeft + horizontal + edge.bottomRight);

  // Title and footer are centred over the edge characters, which they cover.
  const auto centredColumn = [&](const std::string& text) {
    return (window.left + geometry.rightColumn + 1 - static_cast<int>(text.size())) / 2;
  };
  if (!title.empty()) {
    WriteAt(video, window.top, centredColumn(title), window.titleFg, window.titleBg, title);
  }
  if (!footer.empty()) {
    WriteAt(video, geometry.bottomRow, centredColumn(footer), window.footFg, window.footBg, footer);
  }
}

// Item i's hot key is the first character of its text (leading blanks dropped, letters as
// capitals) that no earlier item took. Character i of hotKeys belongs to item i. False when an
// item's characters run out first.
bool BuildHotKeys(const MenuLines& lines, std::string& hotKeys) {
  hotKeys.clear();
  for (const std::string& line : lines.lines) {
    const size_t firstNonBlank = std::min(line.find_first_not_of(' '), line.size());
    const std::string text = AsciiUpper(std::string_view(line).substr(firstNonBlank));
    const size_t unused = text.find_first_not_of(hotKeys);
    if (unused == std::string::npos) return false;
    hotKeys.push_back(text[unused]);
  }
  return true;
}

void PaintItem(VideoPages& video, const WindowDescription& window, const MenuLines& lines,
               const Geometry& geometry, int item, int foreground, int background) {
  WriteAt(video, window.top + item, window.left + 2, foreground, background,
          FilledLine(lines, item, geometry.widest));
}

void RunMenu(Machine& machine, WindowDescription& window, const MenuLines& lines,
             const Geometry& geometry, int entryRow, int entryColumn) {
  const int itemCount = geometry.itemCount;
  int current = (window.choice >= 1 && window.choice <= itemCount) ? window.choice : 1;
  window.choice = 0;
  int barItem = 0;  // none yet

  int16_t horizontal = 0, vertical = 0;
  MouseMotion(machine, horizontal, vertical);  // motion from before the menu does not count
  int motionSum = 0;  // wider than the driver's counts, so a large read cannot overflow it

  std::string hotKeys;
  if (!BuildHotKeys(lines, hotKeys)) {
    // The box is drawn by now; the message goes where the cursor stood on entry, not where
    // drawing left it.
    machine.video.Locate(entryRow, entryColumn);
    FailWindow(machine, kNoUniqueCharacter);
  }

  do {
    MouseMotion(machine, horizontal, vertical);
    motionSum += vertical;
    if (motionSum < -kMotionThreshold) {
      motionSum = 0;
      if (current > 1) --current;
    } else if (motionSum > kMotionThreshold) {
      motionSum = 0;
      if (current < itemCount) ++current;
    }

    KeyCode code = PollKey(machine);
    if (code >= 'a' && code <= 'z') code = static_cast<KeyCode>(code - 32);
    if (code == kKeyUp) {
      if (current > 1) --current;
    } else if (code == kKeyDown) {
      if (current < itemCount) ++current;
    } else if (code == kKeyEnter) {
      window.choice = static_cast<int16_t>(current);
    } else if (code == kKeyEscape) {
      window.choice = -1;
    } else if (code >= 1 && code <= 255) {
      const size_t hotKey = hotKeys.find(static_cast<char>(code));
      if (hotKey != std::string::npos) {
        current = static_cast<int>(hotKey) + 1;
        window.choice = static_cast<int16_t>(current);
      }
    }

    // The button is a state read after the key, so a held button wins over Esc.
    int16_t left = 0, right = 0, x = 0, y = 0;
    MouseButtons(machine, left, right, x, y);
    if (left != 0) window.choice = static_cast<int16_t>(current);

    if (current != barItem) {
      if (barItem != 0) {
        PaintItem(machine.video, window, lines, geometry, barItem, window.textFg, window.textBg);
      }
      PaintItem(machine.video, window, lines, geometry, current, window.barFg, window.barBg);
      barItem = current;
    }
  } while (window.choice == 0);
}

}  // namespace

void ShowWindow(Machine& machine, WindowDescription& window, const MenuLines& lines,
                const std::string& title, const std::string& footer) {
  VideoPages& video = machine.video;
  const VideoState state = GetVideoState(machine);
  const int entryRow = video.CursorRow();
  const int entryColumn = video.CursorColumn();

  const int page = state.page + 1;
  if (page > kTopVideoPage) FailWindow(machine, kNotEnoughPages);
  video.CopyPage(state.page, page);
  video.SelectPages(page, state.page);

  if (lines.firstIndex != 1 || lines.LastIndex() < 1) FailWindow(machine, kBadTextArray);
  const Geometry geometry = WorkOutGeometry(window, lines);
  if (window.top < 1 || window.left < 1 || geometry.bottomRow > kBottomScreenRow ||
      geometry.rightColumn > state.columns) {
    FailWindow(machine, kOffScreen);
  }
  if (window.edge < 0 || window.edge >= static_cast<int>(kEdgeStyles.size())) {
    FailWindow(machine, kBadEdge);
  }

  DrawBox(video, window, lines, geometry, title, footer);
  video.SelectPages(page, page);

  switch (window.mode) {
    case 1: {
      KeyCode code = 0;
      while (code == 0) code = PollKey(machine);
      window.choice = code;
      break;
    }
    case 2:
      RunMenu(machine, window, lines, geometry, entryRow, entryColumn);
      break;
    default:
      window.choice = 0;
      break;
  }

  video.Locate(entryRow, entryColumn, false);
}

}  // namespace qm
