// Video pages: the screen model's cursor movement, wrap and scrolling rules live here.
#include "platform/video.h"

#include <algorithm>

namespace qm {

VideoPages::VideoPages() = default;

void VideoPages::SelectTextMode() {
  SelectPages(0, 0);
  columns_ = kScreenColumns;
}

void VideoPages::CopyPage(int from, int to) {
  pages_[to] = pages_[from];
  ++version_;
}

void VideoPages::SelectPages(int drawing, int visible) {
  drawingPage_ = drawing;
  visiblePage_ = visible;
  ++version_;
}

void VideoPages::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
  wrapPending_ = false;
  ++version_;
}

void VideoPages::Locate(int row, int column, bool cursorVisible) {
  Locate(row, column);
  cursorVisible_ = cursorVisible;
}

void VideoPages::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  ++version_;
}

void VideoPages::SetColours(int foreground, int background) {
  foreground_ = static_cast<uint8_t>(foreground & 15);
  background_ = static_cast<uint8_t>(background & 7);
}

// As PutCharacter for each character, a row's stretch at a time: the cursor moves along the row
// and, from its last column, wraps before the next character (the progress display writes
// about a hundred characters for every record a list walks).
void VideoPages::Write(std::string_view text) {
  while (!text.empty()) {
    if (wrapPending_) LineEnd();
    const size_t run = std::min(text.size(), static_cast<size_t>(kScreenColumns - column_ + 1));
    Cell* cell = &DrawingCell(row_, column_);
    for (size_t i = 0; i < run; ++i) {
      cell[i] = Cell{static_cast<uint8_t>(text[i]), foreground_, background_};
    }
    text.remove_prefix(run);
    column_ += static_cast<int>(run);
    if (column_ > kScreenColumns) {
      column_ = kScreenColumns;
      wrapPending_ = true;
    }
  }
  ++version_;
}

void VideoPages::WriteLine(std::string_view text) {
  Write(text);
  LineEnd();
}

void VideoPages::ClearTextArea() {
  const Cell blank{' ', foreground_, background_};
  auto& page = pages_[drawingPage_];
  std::fill(page.begin(), page.begin() + kTextAreaRows * kScreenColumns, blank);
  Locate(1, 1);
}

void VideoPages::PutCharacter(uint8_t character) {
  if (wrapPending_) LineEnd();
  DrawingCell(row_, column_) = Cell{character, foreground_, background_};
  if (column_ < kScreenColumns) {
    ++column_;
  } else {
    wrapPending_ = true;
  }
}

void VideoPages::LineEnd() {
  wrapPending_ = false;
  column_ = 1;
  if (row_ < kTextAreaRows) {
    ++row_;
  } else {
    // A line end on row 24 (or on row 25, outside the text area) scrolls the text area and
    // leaves the cursor on its last row.
    ScrollTextArea();
    row_ = kTextAreaRows;
  }
  ++version_;
}

void VideoPages::ScrollTextArea() {
  auto& page = pages_[drawingPage_];
  std::copy(page.begin() + kScreenColumns, page.begin() + kTextAreaRows * kScreenColumns,
            page.begin());
  const Cell blank{' ', foreground_, background_};
  std::fill(page.begin() + (kTextAreaRows - 1) * kScreenColumns,
            page.begin() + kTextAreaRows * kScreenColumns, blank);
}

}  // namespace qm
