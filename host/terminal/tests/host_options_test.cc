/*
 * Checks ParseHostOptions from both sides: argument lists it must accept, with the values and
 * defaults they give, and lists it must refuse with a message.
 */
#include "host/terminal/host_options.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(HostOptionsTest, ParsesEveryOption) {
  std::string error;
  // A value may be the next argument or follow an equals sign: "--drive=A=floppy" splits into the
  // option, drive A and directory floppy.
  const auto options = ParseHostOptions(
      {"--drive", "c=/home/ann", "--drive=A=floppy", "--printer", "/dev/usb/lp0", "--no-mouse",
       "--printer-raw"},
      error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(options->drives.size(), 2u);
  // The lower-case c comes back as 'C', and the drives keep the order given.
  EXPECT_EQ(options->drives[0].drive, 'C');
  EXPECT_EQ(options->drives[0].directory, "/home/ann");
  EXPECT_EQ(options->drives[1].drive, 'A');
  EXPECT_EQ(options->drives[1].directory, "floppy");
  EXPECT_EQ(options->printer, "/dev/usb/lp0");
  EXPECT_TRUE(options->printerRaw);
  EXPECT_FALSE(options->mouse);
  EXPECT_FALSE(options->help);

  const auto defaults = ParseHostOptions({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_TRUE(defaults->drives.empty());
  // Empty stands for no --printer at all, since "--printer=" is refused below.
  EXPECT_EQ(defaults->printer, "");
  EXPECT_FALSE(defaults->printerRaw);
  EXPECT_TRUE(defaults->mouse);

  const auto help = ParseHostOptions({"--help", "--version"}, error);
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->help);
  EXPECT_TRUE(help->version);
}

TEST(HostOptionsTest, RejectsBadOptions) {
  // "C=/a" then "c=/b" names one drive twice, as case does not count.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"paf"},
      {"--drive"},
      {"--drive", "C"},
      {"--drive", "C="},
      {"--drive", "1=/tmp"},
      {"--drive", "CD=/tmp"},
      {"--drive", "C=/a", "--drive", "c=/b"},
      {"--printer"},
      {"--printer="},
      {"--printer", "a", "--printer", "b"},
      {"--no-mouse=yes"},
      {"--printer-raw=yes"},
  };
  for (const auto& arguments : bad) {
    std::string joined;
    for (const auto& each : arguments) joined += each + " ";
    SCOPED_TRACE(joined);
    // Fresh for each list, so an earlier message cannot pass for this one's.
    std::string error;
    EXPECT_FALSE(ParseHostOptions(arguments, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace qm
