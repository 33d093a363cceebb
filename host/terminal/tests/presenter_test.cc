#include "host/terminal/presenter.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(PresenterTest, AsciiLookalikesArePrintableAndKeepAscii) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char c = AsciiLookalike(static_cast<uint8_t>(code));
    // The upper bound leaves out 127, DEL, which is a control character.
    EXPECT_TRUE(c >= 32 && c < 127);
    if (code >= 32 && code < 127) {
      EXPECT_EQ(c, code);
    }
  }
  EXPECT_EQ(AsciiLookalike(179), '|');  // box drawing
  EXPECT_EQ(AsciiLookalike(196), '-');
  EXPECT_EQ(AsciiLookalike(218), '+');
  EXPECT_EQ(AsciiLookalike(205), '=');
  EXPECT_EQ(AsciiLookalike(24), '^');  // arrows
  EXPECT_EQ(AsciiLookalike(25), 'v');
  EXPECT_EQ(AsciiLookalike(17), '<');
  EXPECT_EQ(AsciiLookalike(130), 'e');  // é
}

}  // namespace
}  // namespace qm
