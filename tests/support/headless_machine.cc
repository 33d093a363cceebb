/*
 * Queues a test's keys, mouse events, pauses and callbacks, then feeds them to the simulated PC as
 * the program polls for input. The script methods only append to one shared queue and return the
 * machine for chaining, so nothing takes effect until DeliverNext reaches it. Printer output and
 * screen pages can then be read back as plain strings.
 */
#include "tests/support/headless_machine.h"

#include <unistd.h>
#include <atomic>

#include "platform/code_page_437.h"
#include "platform/run_error.h"

namespace qm::testing {

namespace {

std::filesystem::path MakeTemporaryRoot() {
  static std::atomic<int> counter{0};
  auto path = std::filesystem::temp_directory_path() /
              ("quillmark-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // The process id and counter keep live machines apart; a directory left by an earlier process
  // with the same id is cleared here.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

void CapturedPrinter::Write(std::string_view text) {
  // A write is kept whole or not at all. With a limit of 10 and 8 bytes held, 2 more pass but 3
  // throw and add nothing. A negative limit never fails.
  if (failAfterBytes >= 0 && static_cast<long>(bytes.size() + text.size()) > failAfterBytes) {
    throw RunError(failMessage);
  }
  bytes.append(text);
}

HeadlessMachine::HeadlessMachine() : root_(MakeTemporaryRoot()) {
  files().MapDrive('C', root_.string(), "\\");
  files().SetCurrentDrive('C');
  mouse().SetPresent(true);
}

HeadlessMachine::~HeadlessMachine() {
  // Files are closed before their directory goes; the error_code overload keeps a failed removal
  // from throwing out of the destructor.
  files().CloseAll();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

HeadlessMachine& HeadlessMachine::Key(uint8_t character) {
  script_.push_back({Event::Type::Key, BiosKey::Character(character)});
  return *this;
}

HeadlessMachine& HeadlessMachine::Type(std::string_view text) {
  for (char c : text) Key(static_cast<uint8_t>(c));
  return *this;
}

HeadlessMachine& HeadlessMachine::Extended(uint8_t scanCode) {
  script_.push_back({Event::Type::Key, BiosKey::Extended(scanCode)});
  return *this;
}

HeadlessMachine& HeadlessMachine::MouseMove(int horizontal, int vertical) {
  script_.push_back({Event::Type::Motion, {}, horizontal, vertical});
  return *this;
}

HeadlessMachine& HeadlessMachine::MouseButtons(bool left, bool right) {
  script_.push_back({Event::Type::Buttons, {}, left ? 1 : 0, right ? 1 : 0});
  return *this;
}

HeadlessMachine& HeadlessMachine::Idle(int polls) {
  script_.push_back({Event::Type::Idle, {}, polls});
  return *this;
}

HeadlessMachine& HeadlessMachine::Do(std::function<void()> action) {
  script_.push_back({Event::Type::Action, {}, 0, 0, std::move(action)});
  return *this;
}

void HeadlessMachine::DeliverNext() {
  if (script_.empty()) throw ScriptExhausted();
  Event& event = script_.front();
  switch (event.type) {
    case Event::Type::Key:
      keyboard().Push(event.key);
      break;
    case Event::Type::Motion:
      mouse().AddMotion(event.a, event.b);
      break;
    case Event::Type::Buttons:
      mouse().SetButtons(event.a != 0, event.b != 0);
      break;
    case Event::Type::Idle:
      // The count is lowered in place and the event stays at the front until it runs out: Idle(3)
      // uses three polls, and Idle(0) still uses one.
      if (--event.a > 0) return;
      break;
    case Event::Type::Action: {
      // Popped first: the action may look at ScriptLeft().
      std::function<void()> action = std::move(event.action);
      // This destroys the event that the reference names, so the action was moved to a local
      // first.
      script_.pop_front();
      action();
      return;
    }
  }
  script_.pop_front();
}

// Columns count from 1. Glyphs outside ASCII take several bytes, so a byte offset in the result is
// not a column.
std::string HeadlessMachine::RowText(int page, int row) const {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    AppendUtf8(text, Cp437ToUnicode(video().At(page, row, column).character));
  }
  return text;
}

std::string HeadlessMachine::PageText(int page) const {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row > 1) text.push_back('\n');
    text += RowText(page, row);
  }
  return text;
}

}  // namespace qm::testing
