// The PC's colour text screen: eight video pages of 80 x 25 cells, a drawing page that text goes
// to and a visible page that the display shows, one cursor and the current colours. This is the
// screen as the program sees it; presenting the visible page on a terminal is host/'s job, which
// only reads pages through PageCells() and the cursor accessors.
//
// Screen model. Rows and columns count from 1. Rows 1-24 form the text area: clearing fills them
// with blanks in the current colours and homes the cursor; a line end on row 24 scrolls rows
// 1-24 up one row and leaves row 24 blank. Row 25 lies outside the text area and changes only
// where text is written after placing the cursor there. Writing into column 80 leaves the cursor
// in column 80 with a wrap pending: the next character goes to column 1 of the next row, while a
// line end only consumes the wrap, so a line of exactly 80 characters and a line end move the
// cursor down one row, not two. Every byte written is a glyph; only WriteLine ends a line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kTextAreaRows = 24;
inline constexpr int kVideoPageCount = 8;

struct Cell {
  uint8_t character = ' ';  // code page 437
  uint8_t foreground = 7;   // 0-15
  uint8_t background = 0;   // 0-7
  bool operator==(const Cell&) const = default;
};

using PageCells = std::array<Cell, kScreenRows * kScreenColumns>;

class VideoPages {
 public:
  VideoPages();

  // Text mode 80 x 25 in colour with page 0 as the drawing and the visible page. Page contents
  // are kept.
  void SelectTextMode();

  void CopyPage(int from, int to);
  void SelectPages(int drawing, int visible);
  int DrawingPage() const { return drawingPage_; }
  int VisiblePage() const { return visiblePage_; }
  // What the BIOS reports as the column count; 80 unless a test asks for another.
  int Columns() const { return columns_; }
  void SetReportedColumns(int columns) { columns_ = columns; }

  // Moves the cursor (1-based); clears a pending wrap.
  void Locate(int row, int column);
  void Locate(int row, int column, bool cursorVisible);
  void SetCursorVisible(bool visible);
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool CursorVisible() const { return cursorVisible_; }

  void SetColours(int foreground, int background);
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }

  // Writes the bytes at the cursor on the drawing page in the current colours.
  void Write(std::string_view text);
  // Writes the bytes, then ends the line.
  void WriteLine(std::string_view text = {});
  // Blanks rows 1-24 of the drawing page in the current colours; cursor to row 1, column 1.
  void ClearTextArea();

  const PageCells& Page(int page) const { return pages_[page]; }
  const Cell& At(int page, int row, int column) const {
    return pages_[page][(row - 1) * kScreenColumns + (column - 1)];
  }

  // Goes up with every change that can alter what the display shows; the presenter compares it
  // to skip work when nothing changed.
  uint64_t Version() const { return version_; }

 private:
  Cell& DrawingCell(int row, int column) {
    return pages_[drawingPage_][(row - 1) * kScreenColumns + (column - 1)];
  }
  void PutCharacter(uint8_t character);
  void LineEnd();
  void ScrollTextArea();

  std::array<PageCells, kVideoPageCount> pages_{};
  int drawingPage_ = 0;
  int visiblePage_ = 0;
  int columns_ = kScreenColumns;
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
  bool cursorVisible_ = false;
  uint8_t foreground_ = 7;
  uint8_t background_ = 0;
  uint64_t version_ = 0;
};

}  // namespace qm
