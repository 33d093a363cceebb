// The key readers (key bytes to KeyCode) on the headless machine.
#include "ui/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_machine.h"

namespace qm {
namespace {

using qm::testing::HeadlessMachine;

// Each row gives a key and the code that both readers must return for it.
TEST(KeyInputTest, KeyCodesFromBiosKeys) {
  struct Case {
    const char* name;
    BiosKey key;
    KeyCode code;
  };
  // An extended key is its scan code x 256, so F1 is 59 x 256 = 15104. Past 32767 the signed
  // 16-bit code wraps: 132 x 256 = 33792, less 65536, is -31744.
  const std::vector<Case> cases = {
      {"A", BiosKey::Character('A'), 65},
      {"Enter", BiosKey::Character(13), kKeyEnter},
      {"Esc", BiosKey::Character(27), kKeyEscape},
      {"character 255 stays positive", BiosKey::Character(255), 255},
      {"character 130", BiosKey::Character(130), 130},
      {"Up", BiosKey::Extended(72), kKeyUp},
      {"Down", BiosKey::Extended(80), kKeyDown},
      {"F1", BiosKey::Extended(59), 15104},
      {"Alt+X", BiosKey::Extended(45), 11520},
      {"scan code 132", BiosKey::Extended(132), -31744},
      {"Ctrl+2 gives the character 0", BiosKey::Extended(3), 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine hm;
    // Pushed twice because each of the two readers takes one key away.
    hm.keyboard().Push(c.key);
    hm.keyboard().Push(c.key);
    EXPECT_EQ(PollKey(hm.machine()), c.code);
    EXPECT_EQ(WaitKey(hm.machine()), c.code);
  }
}

TEST(KeyInputTest, TypedAheadKeysComeBackInOrderThenNothing) {
  HeadlessMachine hm;
  hm.TypeAhead('x');
  hm.TypeAheadExtended(72);
  hm.TypeAhead(13);
  // One idle step for the fourth poll, which finds no key left.
  hm.Idle(1);
  EXPECT_EQ(PollKey(hm.machine()), 'x');
  EXPECT_EQ(PollKey(hm.machine()), kKeyUp);
  EXPECT_EQ(PollKey(hm.machine()), kKeyEnter);
  EXPECT_EQ(PollKey(hm.machine()), 0);  // nobody typed: no key, at once
  EXPECT_TRUE(hm.ScriptDone());
}

TEST(KeyInputTest, WaitKeyPollsUntilAKeyComes) {
  HeadlessMachine hm;
  // The empty polls come first, so a WaitKey that returned the first 0 would fail here.
  hm.Idle(20).Extended(134);
  EXPECT_EQ(WaitKey(hm.machine()), 134 * 256 - 65536);
  EXPECT_TRUE(hm.ScriptDone());
}

}  // namespace
}  // namespace qm
