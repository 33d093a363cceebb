// The PC without a terminal, for tests: scripted keys and mouse, printer bytes captured, a fixed
// date, drive C: mapped onto a fresh temporary directory, and pages read back as text.
//
// Script events are delivered one per empty keyboard poll, in order, so a script reads as what a
// person does between the program's looks at the keyboard. A program that polls once the script
// has run dry has waited for input the test never gives: that throws ScriptExhausted at once.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "tests/support/real_file_system.h"

namespace qm::testing {

struct ScriptExhausted : std::logic_error {
  ScriptExhausted() : std::logic_error("the program waited for input after the script ran dry") {}
};

// Collects the printer's bytes; can be told to fail.
class CapturedPrinter final : public PrinterSink {
 public:
  void Write(std::string_view bytes) override;
  void EndJob() override { ++jobsEnded; }
  void AbandonJob() noexcept override { ++jobsAbandoned; }

  std::string bytes;
  int jobsEnded = 0;
  int jobsAbandoned = 0;
  // When set, the write that would pass this many bytes throws RunError(failMessage).
  long failAfterBytes = -1;
  std::string failMessage = "Out of paper";
};

class HeadlessMachine {
 public:
  HeadlessMachine();
  ~HeadlessMachine();

  Machine& machine() { return pc_.machine(); }
  VideoPages& video() { return pc_.video(); }
  const VideoPages& video() const { return pc_.video(); }
  Keyboard& keyboard() { return pc_.keyboard(); }
  MouseDriver& mouse() { return pc_.mouse(); }
  DosFiles& files() { return pc_.files(); }
  CapturedPrinter& printer() { return printerSink_; }

  // The host directory that drive C: maps to (its root); removed with the machine.
  const std::filesystem::path& root() const { return root_; }

  // Script, delivered later one event per empty keyboard poll.
  HeadlessMachine& Key(uint8_t character);
  HeadlessMachine& Type(std::string_view text);  // one event per character
  HeadlessMachine& Extended(uint8_t scanCode);
  HeadlessMachine& Enter() { return Key(13); }
  HeadlessMachine& Escape() { return Key(27); }
  HeadlessMachine& Up() { return Extended(72); }
  HeadlessMachine& Down() { return Extended(80); }
  HeadlessMachine& MouseMove(int horizontal, int vertical);
  HeadlessMachine& MouseButtons(bool left, bool right);
  // Empty polls: the person does nothing for this many looks at the keyboard.
  HeadlessMachine& Idle(int polls);
  // Runs the action at this point of the script (one empty poll), so a test can look at the
  // screen while the program waits, e.g. with a menu open.
  HeadlessMachine& Do(std::function<void()> action);
  bool ScriptDone() const { return script_.empty(); }
  size_t ScriptLeft() const { return script_.size(); }

  // Keys already typed ahead, in the queue before the program looks.
  void TypeAhead(uint8_t character) { keyboard().Push(BiosKey::Character(character)); }
  void TypeAheadExtended(uint8_t scan) { keyboard().Push(BiosKey::Extended(scan)); }

  // A page row (1-25) as UTF-8 text of 80 glyphs; a whole page as 25 such lines joined by "\n".
  std::string RowText(int page, int row) const;
  std::string PageText(int page) const;
  std::string VisibleRowText(int row) const { return RowText(video().VisiblePage(), row); }
  const Cell& VisibleCell(int row, int column) const {
    return video().At(video().VisiblePage(), row, column);
  }

 private:
  struct Event {
    enum class Type { Key, Motion, Buttons, Idle, Action } type;
    BiosKey key{};
    int a = 0;
    int b = 0;
    std::function<void()> action = {};
  };

  class ScriptedHost final : public Host {
   public:
    explicit ScriptedHost(HeadlessMachine& owner) : owner_(owner) {}
    void OnKeyPoll() override { owner_.DeliverNext(); }

   private:
    HeadlessMachine& owner_;
  };

  void DeliverNext();

  std::filesystem::path root_;
  std::deque<Event> script_;
  ScriptedHost host_{*this};
  std::unique_ptr<HostFileSystem> hostFiles_ = MakeRealFileSystem();
  CapturedPrinter printerSink_;
  FixedClock clock_{"12-22-2026"};
  Pc pc_{host_, *hostFiles_, printerSink_, clock_};
};

}  // namespace qm::testing
