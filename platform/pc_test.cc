// The PC object: it attaches its host to its own parts, and a PC without one has nobody at it.
#include "platform/pc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fake_file_system.h"
#include "tests/support/headless_machine.h"

namespace qm {
namespace {

// Records what it was attached to and how often the program looked for a key.
class RecordingHost final : public Host {
 public:
  void Attach(VideoPages& video, Keyboard& keyboard, MouseDriver& mouse) override {
    ++attaches;
    video_ = &video;
    keyboard_ = &keyboard;
    mouse_ = &mouse;
  }
  void OnKeyPoll() override {
    ++polls;
    keyboard_->Push(BiosKey::Character('k'));
  }
  void OnWork() override { ++work; }

  int attaches = 0, polls = 0, work = 0;
  VideoPages* video_ = nullptr;
  Keyboard* keyboard_ = nullptr;
  MouseDriver* mouse_ = nullptr;
};

TEST(PcTest, AttachesItsHostToItsOwnParts) {
  RecordingHost host;
  testing::FakeFileSystem files("/db");
  testing::CapturedPrinter printer;
  FixedClock clock("12-22-2026");
  Pc pc(host, files, printer, clock);

  EXPECT_EQ(host.attaches, 1);
  EXPECT_EQ(host.video_, &pc.video());
  EXPECT_EQ(host.keyboard_, &pc.keyboard());
  EXPECT_EQ(host.mouse_, &pc.mouse());

  // The Machine is the PC's own parts, and they call the host back.
  Machine& machine = pc.machine();
  EXPECT_EQ(&machine.video, &pc.video());
  EXPECT_EQ(&machine.files, &pc.files());
  EXPECT_EQ(&machine.printer, &pc.printer());
  EXPECT_EQ(&machine.clock, &clock);
  EXPECT_EQ(machine.keyboard.Inkey(), "k");
  EXPECT_EQ(host.polls, 1);
  machine.printer.Write("x");
  EXPECT_EQ(printer.bytes, "x");
  EXPECT_EQ(host.work, 1);
}

TEST(PcTest, WithoutAHostNobodyIsAtIt) {
  testing::FakeFileSystem files("/db");
  files.Put("INDIV2.DAT", "record bytes");
  testing::CapturedPrinter printer;
  FixedClock clock("12-22-2026");
  Pc pc(files, printer, clock);
  pc.files().MapDrive('C', "/db", "\\");
  pc.files().SetCurrentDrive('C');

  Machine& machine = pc.machine();
  EXPECT_EQ(machine.keyboard.Inkey(), "");  // at once, every time
  EXPECT_EQ(machine.keyboard.Inkey(), "");
  EXPECT_FALSE(machine.mouse.Present());
  std::vector<uint8_t> buffer(6);
  EXPECT_EQ(machine.files.ReadAt("C:\\INDIV2.DAT", 0, buffer), 6u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "record");
  EXPECT_EQ(machine.clock.DateText(), "12-22-2026");
}

}  // namespace
}  // namespace qm
