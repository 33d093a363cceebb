// The window and menu box on the headless machine: the checks and their messages, the drawn box
// (text and colours), the key wait, and the menu's keys, hot keys, mouse motion and buttons.
// The page stack that windows rest on is tested with RestoreVisiblePage in
// restore_visible_page_test.
#include "ui/window_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/run_error.h"
#include "tests/support/headless_machine.h"
#include "ui/key_input.h"
#include "ui/restore_visible_page.h"

namespace qm {
namespace {

using qm::testing::HeadlessMachine;

// No window part in these tests uses the pair 7 on 1, so in a colour row it marks the cells that
// the box left alone.
constexpr int kBaseForeground = 7;
constexpr int kBaseBackground = 1;

// Fills page 0 with a known pattern (letters in 7 on 1) so that a box and its surroundings can
// be told apart, and leaves the cursor at row 24, column 1.
void DrawBaseScreen(HeadlessMachine& hm) {
  VideoPages& video = hm.video();
  video.SetColours(kBaseForeground, kBaseBackground);
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text;
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The letter follows row + column, so neighbouring cells differ and a row shifted by one
      // column shows. Row 1 starts with (1 + 1) % 26 = 2, a 'c', then 'd'.
      text.push_back(static_cast<char>('a' + (row + column) % 26));
    }
    video.Locate(row, 1);
    video.Write(text);
  }
  video.Locate(24, 1);
}

// Columns from-to of a page row as UTF-8 text.
std::string Text(HeadlessMachine& hm, int page, int row, int from, int to) {
  // The cells hold code page 437 codes. As UTF-8 they can be compared with the box characters in
  // the literals, but a box character then takes three bytes, so the length in bytes is not the
  // number of columns.
  std::string text;
  for (int column = from; column <= to; ++column) {
    AppendUtf8(text, Cp437ToUnicode(hm.video().At(page, row, column).character));
  }
  return text;
}

// A row's colours, one legend character per cell ('?' for a pair not in the legend).
std::string ColourRow(HeadlessMachine& hm, int page, int row,
                      const std::map<std::pair<int, int>, char>& legend) {
  // One character per screen column, so column n is at index n - 1 and a wrong colour pair shows
  // up at its place in the failure message.
  std::string colours;
  for (int column = 1; column <= kScreenColumns; ++column) {
    const Cell& cell = hm.video().At(page, row, column);
    const auto found = legend.find({cell.foreground, cell.background});
    colours.push_back(found == legend.end() ? '?' : found->second);
  }
  return colours;
}

// A firstIndex other than 1 builds the arrays that ShowWindow must refuse.
MenuLines Lines(std::vector<std::string> lines, int firstIndex = 1) {
  return MenuLines{firstIndex, std::move(lines)};
}

// Distinct colours for every part, so that each cell shows which part painted it.
WindowDescription ColouredDescription(int16_t mode, int16_t edge, int16_t top, int16_t left) {
  // choice 0 is no valid start item; the tests that open a menu set their own start before the
  // call.
  return WindowDescription{.mode = mode,
                           .edge = edge,
                           .top = top,
                           .left = left,
                           .edgeFg = 4,
                           .edgeBg = 3,
                           .textFg = 0,
                           .textBg = 7,
                           .barFg = 15,
                           .barBg = 0,
                           .titleFg = 14,
                           .titleBg = 2,
                           .footFg = 11,
                           .footBg = 5,
                           .choice = 0};
}

// The key is foreground, then background: 'e' edge, 't' text, 'B' bar, 'T' title, 'F' footer, '.'
// base screen.
const std::map<std::pair<int, int>, char> kColouredLegend = {
    {{4, 3}, 'e'},  {{0, 7}, 't'},  {{15, 0}, 'B'},
    {{14, 2}, 'T'}, {{11, 5}, 'F'}, {{kBaseForeground, kBaseBackground}, '.'}};

// ShowWindow, with a script that runs dry reported as a failure of the case at hand.
void Show(HeadlessMachine& hm, WindowDescription& window, const MenuLines& lines,
          const std::string& title = "", const std::string& footer = "") {
  // The menu and the key wait poll until they get an answer, so a script without one would never
  // end them; the headless machine throws instead. The failure is recorded here and the caller
  // still runs its own checks.
  try {
    ShowWindow(hm.machine(), window, lines, title, footer);
  } catch (const qm::testing::ScriptExhausted& dry) {
    ADD_FAILURE() << dry.what();
  }
}

// Runs ShowWindow expecting a window fault; gives its message after checking how it ended.
std::string WindowFault(HeadlessMachine& hm, WindowDescription window, const MenuLines& lines,
                        const std::string& title = "", const std::string& footer = "") {
  // The description came in by value, so the caller's copy keeps its fields whatever ShowWindow
  // writes to choice.
  try {
    ShowWindow(hm.machine(), window, lines, title, footer);
  } catch (const RunError& error) {
    EXPECT_EQ(error.kind(), RunError::Kind::Window);
    // Whatever page was visible before, the failure selects page 0 for showing and drawing before
    // it writes its message.
    EXPECT_EQ(hm.video().VisiblePage(), 0);
    EXPECT_EQ(hm.video().DrawingPage(), 0);
    return error.what();
  }
  // Reached only when ShowWindow came back without a fault. The empty string then also fails the
  // caller's comparison with the expected message.
  ADD_FAILURE() << "ShowWindow returned";
  return "";
}

TEST(WindowBoxTest, DrawsEachEdgeStyleWithTitleAndFooterOverTheEdge) {
  // Lines of 2, 0 and 4 characters: widest 4, bottom row 2 + 3 + 1 = 6, right column
  // 3 + 4 + 3 = 10; a title of 1 starts at (3 + 10 + 1 - 1) / 2 = 6, a footer of 2 also at 6.
  struct Case {
    int16_t edge;
    std::string title, footer;
    std::vector<std::string> box;  // rows 2-6, columns 3-10
  };
  const std::vector<Case> cases = {
      {0, "T", "FT", {"   T    ", "  ab    ", "        ", "  wxyz  ", "   FT   "}},
      {1, "T", "FT", {"┌──T───┐", "│ ab   │", "│      │", "│ wxyz │", "└──FT──┘"}},
      {2, "T", "FT", {"╔══T═══╗", "║ ab   ║", "║      ║", "║ wxyz ║", "╚══FT══╝"}},
      {2, "", "", {"╔══════╗", "║ ab   ║", "║      ║", "║ wxyz ║", "╚══════╝"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("edge " + std::to_string(c.edge) + " title '" + c.title + "'");
    HeadlessMachine hm;
    DrawBaseScreen(hm);
    const PageCells base = hm.video().Page(0);
    // Away from the box and visible: the call must bring the cursor back to this place after
    // drawing, but leaves it hidden.
    hm.video().Locate(20, 7, true);
    WindowDescription window = ColouredDescription(0, c.edge, 2, 3);
    // Not a real choice, only a value that mode 0 must replace with 0.
    window.choice = 9;
    Show(hm, window, Lines({"ab", "", "wxyz"}), c.title, c.footer);

    EXPECT_EQ(window.choice, 0);
    EXPECT_EQ(hm.video().VisiblePage(), 1);
    EXPECT_EQ(hm.video().DrawingPage(), 1);
    EXPECT_EQ(hm.video().CursorRow(), 20);
    EXPECT_EQ(hm.video().CursorColumn(), 7);
    EXPECT_FALSE(hm.video().CursorVisible());
    EXPECT_EQ(hm.video().Page(0), base) << "the screen being looked at was drawn on";

    for (int row = 2; row <= 6; ++row) {
      // The box covers columns 3-10, so the base screen must show through in columns 1-2 and again
      // from column 11, which is index 10. Byte index and column agree there because the base row
      // is plain letters.
      const std::string expected =
          hm.RowText(0, row).substr(0, 2) + c.box[row - 2] + hm.RowText(0, row).substr(10);
      EXPECT_EQ(hm.RowText(1, row), expected) << "row " << row;
    }
    // The rows just above and just below the box must be untouched.
    EXPECT_EQ(hm.RowText(1, 1), hm.RowText(0, 1));
    EXPECT_EQ(hm.RowText(1, 7), hm.RowText(0, 7));

    // 2 dots, 8 box cells and 70 dots make the 80 columns.
    const std::string dots(2, '.'), rest(70, '.');
    const bool titled = !c.title.empty();
    // The title's one cell is column 6, after the edge cells 3-5. The blank edge style is painted
    // in the edge colours too, so the same row is expected for all three styles.
    EXPECT_EQ(ColourRow(hm, 1, 2, kColouredLegend),
              dots + (titled ? "eeeTeeee" : "eeeeeeee") + rest);
    // Six text cells: the widest line, 4, and a blank on each side. Row 4 holds the empty line,
    // which is filled to the same width.
    EXPECT_EQ(ColourRow(hm, 1, 3, kColouredLegend), dots + "etttttte" + rest);
    EXPECT_EQ(ColourRow(hm, 1, 4, kColouredLegend), dots + "etttttte" + rest);
    EXPECT_EQ(ColourRow(hm, 1, 6, kColouredLegend),
              dots + (titled ? "eeeFFeee" : "eeeeeeee") + rest);
  }
}

TEST(WindowBoxTest, LocationMenuOverTheTitleScreenAndRestoredWithoutTrace) {
  HeadlessMachine hm;
  DrawBaseScreen(hm);
  const PageCells base = hm.video().Page(0);
  hm.video().Locate(24, 1, true);

  const std::string title = " Where is the PAF database located? ";
  const std::string footer =
      std::string(" <Character> ") + "\x18\x20\x19\x20\x11\xC4\xD9" + " or use mouse ";
  // Sizes are taken while one byte is still one cell: the footer is 13 + 7 + 14 = 34. After
  // conversion to UTF-8 the count would be larger.
  ASSERT_EQ(title.size(), 36u);
  ASSERT_EQ(footer.size(), 34u);
  std::vector<std::string> items = {"1.  A:", "2.  B:", "3.  C:\\PAF\\DATA", "4.  Other"};
  // Filling the items to 35 sets the width of the box: right column 20 + 35 + 3 = 58. The title
  // then starts at (20 + 58 + 1 - 36) / 2 = 21 and the footer at (20 + 58 + 1 - 34) / 2 = 22, both
  // halves rounded down.
  for (std::string& item : items) item.resize(35, ' ');
  WindowDescription window{.mode = 2,
                           .edge = 2,
                           .top = 11,
                           .left = 20,
                           .edgeFg = 14,
                           .edgeBg = 7,
                           .textFg = 0,
                           .textBg = 7,
                           .barFg = 15,
                           .barBg = 0,
                           .titleFg = 14,
                           .titleBg = 7,
                           .footFg = 14,
                           .footBg = 7,
                           .choice = 1};
  // Must be scripted before the call, since the menu runs inside ShowWindow. Enter takes the start
  // item, 1.
  hm.Enter();
  Show(hm, window, Lines(items), title, footer);
  EXPECT_EQ(window.choice, 1);
  EXPECT_EQ(hm.video().Page(0), base);

  // Box rows 11-16, columns 20-58; the title from column 21 to 56, the footer from 22 to 55.
  const std::vector<std::string> box = {
      "╔" + title + "═╗",     "║ " + items[0] + " ║", "║ " + items[1] + " ║",
      "║ " + items[2] + " ║", "║ " + items[3] + " ║", "╚═" + Cp437ToUtf8(footer) + "══╝",
  };
  EXPECT_EQ(Cp437ToUtf8(footer), " <Character> ↑ ↓ ◄─┘ or use mouse ");
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::string baseRow = hm.RowText(0, row);
    // The box is 39 cells wide: columns 1-19 come from the base row before it, and index 58,
    // column 59, is where the base row goes on.
    const std::string expected = (row >= 11 && row <= 16)
                                     ? baseRow.substr(0, 19) + box[row - 11] + baseRow.substr(58)
                                     : baseRow;
    EXPECT_EQ(hm.RowText(1, row), expected) << "row " << row;
  }

  // Edge, title and footer all use 14 on 7 here, so one letter stands for the three and the top
  // and bottom rows are 39 of them.
  const std::map<std::pair<int, int>, char> legend = {
      {{14, 7}, 'E'}, {{0, 7}, 't'}, {{15, 0}, 'B'}, {{kBaseForeground, kBaseBackground}, '.'}};
  const std::string left(19, '.'), right(22, '.');
  EXPECT_EQ(ColourRow(hm, 1, 10, legend), std::string(80, '.'));
  EXPECT_EQ(ColourRow(hm, 1, 11, legend), left + std::string(39, 'E') + right);
  // Item 1 carries the bar over its 35 text cells only; the blank on each side stays in the text
  // colours.
  EXPECT_EQ(ColourRow(hm, 1, 12, legend), left + "Et" + std::string(35, 'B') + "tE" + right);
  for (int row = 13; row <= 15; ++row) {
    EXPECT_EQ(ColourRow(hm, 1, row, legend), left + "E" + std::string(37, 't') + "E" + right);
  }
  EXPECT_EQ(ColourRow(hm, 1, 16, legend), left + std::string(39, 'E') + right);
  EXPECT_EQ(ColourRow(hm, 1, 17, legend), std::string(80, '.'));

  EXPECT_EQ(hm.video().CursorRow(), 24);
  EXPECT_EQ(hm.video().CursorColumn(), 1);
  EXPECT_FALSE(hm.video().CursorVisible());

  // The drawing all went to page 1, so showing page 0 again is enough to bring the old screen
  // back.
  RestoreVisiblePage(hm.machine());
  EXPECT_EQ(hm.video().VisiblePage(), 0);
  EXPECT_EQ(hm.video().DrawingPage(), 0);
  EXPECT_EQ(hm.video().Page(0), base);
}

// The three fruit items: hot keys A, P and B.
const MenuLines kFruit = Lines({"Apple", "Apricot", "Banana"});
// Item i stands on row 5 + i, so the fruits are on rows 6, 7 and 8.
constexpr int16_t kFruitTop = 5;
constexpr int16_t kFruitLeft = 10;

// The item whose text carries the bar colours; 0 for none, -1 for more than one.
int BarItem(HeadlessMachine& hm, const WindowDescription& window, int itemCount) {
  int bar = 0;
  for (int item = 1; item <= itemCount; ++item) {
    // The first text cell of an item is at left + 2, past the edge and one blank. The menu paints
    // an item's text in a single colour pair, so this cell speaks for the whole line.
    const Cell& cell = hm.video().At(hm.video().VisiblePage(), window.top + item, window.left + 2);
    if (cell.foreground == window.barFg && cell.background == window.barBg) {
      // Only a 0 can become an item number: a second match gives -1, and it stays -1 after that.
      bar = bar == 0 ? item : -1;
    }
  }
  return bar;
}

// The menu loops until choice is not 0, so a case has to supply something that ends it: Enter,
// Esc, a hot key or a left button press.
TEST(WindowBoxTest, MenuKeysButtonsAndStartItem) {
  using Act = std::function<void(HeadlessMachine&)>;
  struct Case {
    const char* name;
    int16_t start;
    Act act;  // typed-ahead keys, mouse state and the script, all set before the menu opens
    int16_t choice;
  };
  // A start outside 1 to 3 falls back to item 1, so 0, -3 and 4 all give 1 on Enter. Up and Down
  // stop at the ends and do not wrap round. A hot key chooses at once, in either case of letter,
  // and needs no Enter.
  const std::vector<Case> cases = {
      {"start 0", 0, [](HeadlessMachine& hm) { hm.Enter(); }, 1},
      {"start negative", -3, [](HeadlessMachine& hm) { hm.Enter(); }, 1},
      {"start above N", 4, [](HeadlessMachine& hm) { hm.Enter(); }, 1},
      {"start N", 3, [](HeadlessMachine& hm) { hm.Enter(); }, 3},
      {"Up on item 1", 1, [](HeadlessMachine& hm) { hm.Up().Enter(); }, 1},
      {"Down on item N", 3, [](HeadlessMachine& hm) { hm.Down().Enter(); }, 3},
      {"Down, Down, Up", 1, [](HeadlessMachine& hm) { hm.Down().Down().Up().Enter(); }, 2},
      {"Esc", 2, [](HeadlessMachine& hm) { hm.Escape(); }, -1},
      {"lower-case hot key", 1, [](HeadlessMachine& hm) { hm.Key('p'); }, 2},
      {"capital hot key", 1, [](HeadlessMachine& hm) { hm.Key('P'); }, 2},
      {"hot key b", 1, [](HeadlessMachine& hm) { hm.Key('b'); }, 3},
      {"hot key a from the last item", 3, [](HeadlessMachine& hm) { hm.Key('a'); }, 1},
      {"keys that are no hot key", 2, [](HeadlessMachine& hm) { hm.Type("xr9 \t").Enter(); }, 2},
      {"extended keys are ignored", 2,
       [](HeadlessMachine& hm) {
         // Left, Right, Home, End, PgUp, PgDn, F1, F12, Alt+A, Alt+P, Del
         for (uint8_t scan : {75, 77, 71, 79, 73, 81, 59, 134, 30, 25, 83}) hm.Extended(scan);
         // The codes before this are all outside 1-255, such as Left with 75 x 256 = 19200 or scan
         // code 134 with a negative code, so they cannot match a hot key even where Alt+A or Alt+P
         // names its letter. The bar is still on item 2 when Enter comes.
         hm.Enter();
       },
       2},
      {"typed-ahead Down only moves the bar", 1,
       [](HeadlessMachine& hm) {
         // Scan code 80 is Down: the bar goes from 1 to 2, and the choice is made only by the
         // Enter.
         hm.TypeAheadExtended(80);
         hm.Enter();
       },
       2},
      {"typed-ahead Up only moves the bar", 3,
       [](HeadlessMachine& hm) {
         // Scan code 72 is Up, from 3 to 2.
         hm.TypeAheadExtended(72);
         hm.Enter();
       },
       2},
      {"typed-ahead Esc", 3, [](HeadlessMachine& hm) { hm.TypeAhead(27); }, -1},
      {"a press from before the menu opened chooses nothing", 2,
       [](HeadlessMachine& hm) {
         hm.mouse().SetButtons(true, false);
         hm.Down().Enter();
       },
       3},
      {"a button held from before chooses nothing", 2,
       [](HeadlessMachine& hm) {
         hm.mouse().SetButtons(true, false);
         hm.Idle(3).MouseButtons(true, false).Idle(3).Enter();
       },
       2},
      {"a press in the pass of an Esc wins over it", 3,
       [](HeadlessMachine& hm) {
         // The pass reads the key first, which sets choice to -1, and then the button, which
         // overwrites it with the current item, 3.
         hm.Do([&hm] {  // both in one delivery, as from one terminal read
           hm.TypeAhead(27);
           hm.mouse().SetButtons(true, false);
         });
       },
       3},
      {"button pressed later takes the current item", 1,
       [](HeadlessMachine& hm) { hm.Down().Idle(3).MouseButtons(true, false); }, 2},
      {"right button does nothing", 1,
       [](HeadlessMachine& hm) { hm.MouseButtons(false, true).Idle(3).Enter(); }, 1},
      {"motion from before the menu is thrown away", 1,
       [](HeadlessMachine& hm) {
         // The menu makes one motion read before its loop and drops the result. Without it, 100
         // would pass the threshold of 17 and Enter would take item 2.
         hm.mouse().AddMotion(0, 100);
         hm.Enter();
       },
       1},
      {"without a mouse nothing moves or chooses by itself", 1,
       [](HeadlessMachine& hm) {
         // With no mouse present the reads give no motion and both buttons up, so only the Enter
         // ends the menu, on the start item.
         hm.mouse().SetPresent(false);
         hm.MouseMove(0, 100).MouseButtons(true, false).Idle(5).Enter();
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine hm;
    // All input is laid ready first, because ShowWindow returns only when the menu is over.
    c.act(hm);
    WindowDescription window = ColouredDescription(2, 1, kFruitTop, kFruitLeft);
    window.choice = c.start;
    Show(hm, window, kFruit, "", "");
    EXPECT_EQ(window.choice, c.choice);
    // The bar stands on the chosen item, or on the current one after Esc.
    const int expectedBar = c.choice > 0 ? c.choice : (c.start >= 1 && c.start <= 3 ? c.start : 1);
    // Each pass paints the bar before it tests whether to end, so even an item chosen by hot key
    // has the bar when the menu returns.
    EXPECT_EQ(BarItem(hm, window, 3), expectedBar);
    // Events or keys left over would mean that the menu ended sooner than the case intends.
    EXPECT_TRUE(hm.ScriptDone()) << hm.ScriptLeft() << " events left";
    EXPECT_FALSE(hm.keyboard().HasKey());
  }
}

TEST(WindowBoxTest, MenuMotionSumAndThreshold) {
  struct Case {
    int16_t start;
    std::vector<int> motions;  // vertical, one read each
    int16_t choice;
  };
  // The bar moves when the sum goes beyond 17 either way, so 17 does nothing and 18 moves it. In
  // {-18, 18} from item 1 the first move has nowhere to go but still clears the sum; if it did
  // not, the total would be 0 and the choice 1 instead of 2. In {-9, -9, 30} the sum of -18 moves
  // up to 1, then 30 moves back to 2.
  const std::vector<Case> cases = {
      {2, {-17}, 2},        {2, {17}, 2},   {2, {-18}, 1},
      {2, {18}, 3},         {2, {9, 9}, 3},  // the sum carries over from pass to pass
      {2, {18, 17}, 3},                      // and is reset by a move
      {1, {-18, 18}, 2},                     // and also when the bar cannot move
      {3, {40}, 3},                          // Down on item N
      {1, {300}, 2},                         // one item a pass, however fast
      {2, {-9, -9, 30}, 2},
  };
  for (const Case& c : cases) {
    std::string trace = "start " + std::to_string(c.start) + " motions";
    for (int motion : c.motions) trace += " " + std::to_string(motion);
    SCOPED_TRACE(trace);
    HeadlessMachine hm;
    // The 5 across must have no effect, because the menu adds up the vertical motion only.
    for (int motion : c.motions) hm.MouseMove(5, motion);
    // A pass reads the motion before the key, so the last move still counts when Enter takes the
    // item.
    hm.Enter();
    WindowDescription window = ColouredDescription(2, 1, kFruitTop, kFruitLeft);
    window.choice = c.start;
    Show(hm, window, kFruit, "", "");
    EXPECT_EQ(window.choice, c.choice);
    EXPECT_EQ(BarItem(hm, window, 3), c.choice);
  }
}

TEST(WindowBoxTest, HotKeysTakeTheFirstCharacterNotYetTaken) {
  struct Case {
    std::vector<std::string> lines;
    char key;
    int16_t choice;
  };
  // Items claim their characters in order. "  apple" takes A, so "   avocado" finds A gone and
  // takes V. "AB" takes A, so "A B" takes its inner blank; "aaa" takes A and leaves B to "AAb".
  // The choice is the item's position, not the character: key 0 gives 5.
  const std::vector<Case> cases = {
      {{"1.  A:", "2.  B:", "3.  C:\\PAF\\DATA", "4.  Other"}, '3', 3},
      {{"1.  All birthdays", "2.  x", "3.  x", "4.  x", "0.  Return to System"}, '0', 5},
      {{"  apple", "   avocado"}, 'v', 2},  // leading blanks dropped, letters as capitals
      {{"AB", "A B"}, ' ', 2},              // a blank inside the text qualifies
      {{"aaa", "AAb"}, 'B', 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[1] + " key " + std::string(1, c.key));
    HeadlessMachine hm;
    hm.Key(static_cast<uint8_t>(c.key));
    WindowDescription window = ColouredDescription(2, 2, 2, 2);
    window.choice = 1;
    Show(hm, window, Lines(c.lines), "", "");
    EXPECT_EQ(window.choice, c.choice);
    EXPECT_EQ(BarItem(hm, window, static_cast<int>(c.lines.size())), c.choice);
  }
}

TEST(WindowBoxTest, OneLineMenu) {
  HeadlessMachine hm;
  // With one item, the first is also the last: Up, Down and motion of 50 either way all leave the
  // bar where it is, and Enter takes item 1.
  hm.Up().Down().MouseMove(0, 50).Idle(2).MouseMove(0, -50).Idle(2).Enter();
  WindowDescription window = ColouredDescription(2, 1, 3, 3);
  window.choice = 1;
  Show(hm, window, Lines({"Only"}), "", "");
  EXPECT_EQ(window.choice, 1);
  EXPECT_EQ(BarItem(hm, window, 1), 1);
  // From index 2, which is column 3: edge, blank, the four letters under the bar, blank, edge. The
  // right column is 3 + 4 + 3 = 10.
  EXPECT_EQ(ColourRow(hm, 1, 4, kColouredLegend).substr(2, 8), "etBBBBte");
}

TEST(WindowBoxTest, ItemWithoutUniqueCharacterEndsMenuAfterTheWindowIsShown) {
  // In each pair the second item finds nothing to take: "   " and "" have no text once leading
  // blanks are dropped, "aa" is AA after item 1 took A, and "X" is the same capital as "x".
  const std::vector<std::vector<std::string>> menus = {
      {"One", "   "}, {"One", ""}, {"Ab", "aa"}, {"x", "X"}};
  for (const auto& lines : menus) {
    SCOPED_TRACE("'" + lines[1] + "'");
    HeadlessMachine hm;
    DrawBaseScreen(hm);
    // Drawing the box moves the cursor, so the menu has to put it back here before the message is
    // written.
    hm.video().Locate(3, 5);
    WindowDescription window = ColouredDescription(2, 1, 10, 10);
    window.choice = 1;
    EXPECT_EQ(WindowFault(hm, window, Lines(lines)), "Error: Windows - No unique character");
    // The box was drawn whole on the window's page before the hot keys were built.
    EXPECT_EQ(Text(hm, 1, 10, 10, 11), "┌─");
    // Page 1 is no longer shown after the fault, but it still holds the box, so it can be read
    // there.
    EXPECT_EQ(Text(hm, 1, 11, 10, 12), "│ " + lines[0].substr(0, 1));
    // Two lines put the bottom edge on row 10 + 2 + 1 = 13.
    EXPECT_EQ(Text(hm, 1, 13, 10, 11), "└─");
    // The message stands where the cursor was on entry, with a line end after it.
    EXPECT_EQ(hm.RowText(0, 3).substr(4, 36), "Error: Windows - No unique character");
    EXPECT_EQ(hm.video().CursorRow(), 4);
    EXPECT_EQ(hm.video().CursorColumn(), 1);
  }
  // Only a menu builds hot keys, so the same blank second line is accepted in the other modes.
  for (int16_t mode : {0, 1}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    HeadlessMachine hm;
    // Mode 1 needs a key to return; mode 0 gets none, as it must not ask for one.
    if (mode == 1) hm.Key('x');
    WindowDescription window = ColouredDescription(mode, 1, 10, 10);
    Show(hm, window, Lines({"One", "   "}), "", "");
    // "One" is 3 wide, so the right edge is in column 10 + 3 + 3 = 16.
    EXPECT_EQ(Text(hm, 1, 11, 10, 16), "│ One │");
    EXPECT_EQ(Text(hm, 1, 12, 10, 16), "│     │");
  }
}

TEST(WindowBoxTest, KeyWaitReturnsTheKeyCodeAndOtherModesReturnAtOnce) {
  struct Case {
    const char* name;
    int16_t mode;
    std::function<void(HeadlessMachine&)> act;
    int16_t choice;
  };
  // The key wait hands back the plain KeyCode. 'a' stays 97, where a menu would make it a capital,
  // and Esc is 27, where a menu gives -1.
  const std::vector<Case> cases = {
      {"a letter stays lower-case", 1, [](HeadlessMachine& hm) { hm.Idle(4).Key('a'); }, 97},
      {"Esc", 1, [](HeadlessMachine& hm) { hm.Escape(); }, 27},
      {"F1", 1, [](HeadlessMachine& hm) { hm.Extended(59); }, 15104},
      {"the mouse is not read", 1,
       [](HeadlessMachine& hm) {
         // In a menu this button could choose and the motion of 100 would move the bar. Mode 1
         // reads neither, so it goes on until Up arrives, 72 x 256 = 18432.
         hm.mouse().SetButtons(true, false);
         hm.MouseMove(0, 100).Idle(3).Up();
       },
       18432},
      // With no script, a poll would throw: these modes must not read the keyboard.
      {"mode 0", 0, [](HeadlessMachine&) {}, 0},
      {"mode 3 as 0", 3, [](HeadlessMachine&) {}, 0},
      {"mode -1 as 0", -1, [](HeadlessMachine&) {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine hm;
    c.act(hm);
    WindowDescription window = ColouredDescription(c.mode, 1, 3, 3);
    // Starts at 2 so that the modes that return at once are seen to write their 0.
    window.choice = 2;
    Show(hm, window, Lines({"Press a key"}), "", "");
    EXPECT_EQ(window.choice, c.choice);
    EXPECT_TRUE(hm.ScriptDone());
    // The window stays on the screen after the return, in every mode; taking it off is a separate
    // call.
    EXPECT_EQ(hm.video().VisiblePage(), 1);
  }
}

TEST(WindowBoxTest, GeometryLimits) {
  struct Case {
    const char* name;
    int16_t top, left;
    int lineCount, width, columns;
    bool accepted;
  };
  // bottom row = top + lines + 1, right column = left + width + 3
  const std::vector<Case> cases = {
      {"bottom row 25, right column 80", 23, 67, 1, 10, 80, true},
      {"bottom row 26", 24, 67, 1, 10, 80, false},
      {"right column 81", 23, 68, 1, 10, 80, false},
      {"the whole screen", 1, 1, 23, 76, 80, true},
      {"top 0", 0, 5, 1, 10, 80, false},
      {"left 0", 5, 0, 1, 10, 80, false},
      {"negative top", -4, 5, 1, 10, 80, false},
      {"the BIOS column count is the limit", 5, 67, 1, 10, 79, false},
  };
  // The largest box that fits has 23 lines of 76 characters: 1 + 23 + 1 = 25 rows and 1 + 76 + 3 =
  // 80 columns. A top of -4 gives bottom row -2, within the lower limit, so only the test of top
  // itself refuses it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine hm;
    // The column limit comes from this count: with 79 reported, a right column of 67 + 10 + 3 = 80
    // is one too many. The row limit is fixed at 25.
    hm.video().SetReportedColumns(c.columns);
    WindowDescription window = ColouredDescription(0, 2, c.top, c.left);
    const MenuLines lines = Lines(
        std::vector<std::string>(static_cast<size_t>(c.lineCount), std::string(c.width, 'x')));
    if (!c.accepted) {
      EXPECT_EQ(WindowFault(hm, window, lines), "Error: Windows - part of window is off screen");
      continue;
    }
    Show(hm, window, lines, "", "");
    const int bottom = c.top + c.lineCount + 1;
    const int right = c.left + c.width + 3;
    // The double-line corners at these four cells show that the box fills just the rectangle
    // worked out above.
    EXPECT_EQ(hm.video().At(1, c.top, c.left).character, 0xC9);
    EXPECT_EQ(hm.video().At(1, bottom, right).character, 0xBC);
    EXPECT_EQ(hm.video().At(1, bottom, c.left).character, 0xC8);
    EXPECT_EQ(hm.video().At(1, c.top, right).character, 0xBB);
  }
}

TEST(WindowBoxTest, FirstFailingCheckGivesTheMessage) {
  const std::string pages = "Error: Windows - not enough video pages";
  const std::string array = "Error: Windows - text array dimensioned incorrectly";
  const std::string screen = "Error: Windows - part of window is off screen";
  const std::string edge = "Error: Windows - Edge line type incorrect";
  struct Case {
    const char* name;
    int visiblePage;
    int firstIndex;
    std::vector<std::string> lines;
    int16_t top, edge;
    std::string message;
  };
  // The order is pages, text array, screen, edge, and last the hot keys, which are built only once
  // the box is drawn. Cases with several faults at once must report the earliest of them.
  const std::vector<Case> cases = {
      {"page 7 visible", 7, 1, {"ok"}, 5, 1, pages},
      {"page 7 visible and all else wrong", 7, 0, {}, 0, 9, pages},
      {"first index 0", 0, 0, {"ok"}, 5, 1, array},
      {"first index 2", 0, 2, {"ok"}, 5, 1, array},
      {"no lines", 0, 1, {}, 5, 1, array},
      {"first index 0, off screen, bad edge", 0, 0, {"ok"}, 0, 9, array},
      {"off screen and bad edge", 0, 1, {"ok"}, 0, 9, screen},
      {"off screen and no unique character", 0, 1, {"  "}, 0, 1, screen},
      {"edge 3", 0, 1, {"ok"}, 5, 3, edge},
      {"edge -1", 0, 1, {"ok"}, 5, -1, edge},
      {"bad edge and no unique character", 0, 1, {""}, 5, 3, edge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine hm;
    DrawBaseScreen(hm);
    hm.video().SelectPages(c.visiblePage, c.visiblePage);
    // The message is written on page 0 at this cursor place even when page 7 was the visible one;
    // the line end then takes the cursor to row 8, column 1.
    hm.video().Locate(7, 1);
    // Mode 2, so that the hot-key fault is possible as well. No keys are scripted, because each of
    // these faults comes before the menu's first poll.
    WindowDescription window = ColouredDescription(2, c.edge, c.top, 5);
    window.choice = 1;
    EXPECT_EQ(WindowFault(hm, window, Lines(c.lines, c.firstIndex)), c.message);
    EXPECT_EQ(hm.RowText(0, 7).substr(0, c.message.size()), c.message);
    EXPECT_EQ(hm.video().CursorRow(), 8);
    EXPECT_EQ(hm.video().CursorColumn(), 1);
  }
}

TEST(WindowBoxTest, SevenNestedWindowsOpenAndTheEighthDoesNot) {
  HeadlessMachine hm;
  DrawBaseScreen(hm);
  for (int window = 1; window <= 7; ++window) {
    SCOPED_TRACE("window " + std::to_string(window));
    const std::string text = "window " + std::to_string(window);
    const PageCells below = hm.video().Page(window - 1);
    // Each box sits one row lower and five columns further right. The seventh has left 35 and
    // right column 35 + 8 + 3 = 46, well inside the screen.
    const auto top = static_cast<int16_t>(window);
    const auto left = static_cast<int16_t>(window * 5);
    WindowDescription box = ColouredDescription(0, 1, top, left);
    Show(hm, box, Lines({text}), "", "");
    EXPECT_EQ(hm.video().VisiblePage(), window);
    EXPECT_EQ(hm.video().DrawingPage(), window);
    // The text is 8 characters long and starts past the edge and a blank, so it fills columns left
    // + 2 to left + 9.
    EXPECT_EQ(Text(hm, window, top + 1, left + 2, left + 9), text);
    // Opening a window copies the page below it but must not change it, since that page is what
    // comes back when the window is taken off.
    EXPECT_EQ(hm.video().Page(window - 1), below);
  }
  const PageCells top = hm.video().Page(7);
  // A known row for the message of the failing call.
  hm.video().Locate(20, 1);
  WindowDescription box = ColouredDescription(0, 1, 2, 2);
  EXPECT_EQ(WindowFault(hm, box, Lines({"eighth"})), "Error: Windows - not enough video pages");
  // The page check comes before any copying or drawing, so the seventh window's page is unchanged.
  EXPECT_EQ(hm.video().Page(7), top);
  EXPECT_EQ(hm.RowText(0, 20).substr(0, 39), "Error: Windows - not enough video pages");
}

}  // namespace
}  // namespace qm
