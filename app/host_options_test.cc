#include "app/host_options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qm {
namespace {

std::string Joined(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const auto& each : arguments) joined += (joined.empty() ? "" : " ") + each;
  return joined;
}

TEST(HostOptionsTest, ParsesEveryOption) {
  std::string error;
  // Both ways of giving a value are mixed here. The lower-case c must come back as 'C', and
  // "floppy" stays relative because parsing does not resolve it.
  const auto options = ParseHostOptions({"--drive", "c=/home/ann", "--drive=A=floppy", "--printer",
                                         "/dev/usb/lp0", "--printer-raw", "--no-mouse"},
                                        error);
  ASSERT_TRUE(options) << error;
  // An assertion rather than an expectation, because the lines below index the vector.
  ASSERT_EQ(options->drives.size(), 2u);
  EXPECT_EQ(options->drives[0].drive, 'C');
  EXPECT_EQ(options->drives[0].directory, "/home/ann");
  EXPECT_EQ(options->drives[1].drive, 'A');
  EXPECT_EQ(options->drives[1].directory, "floppy");
  EXPECT_EQ(options->printer, "/dev/usb/lp0");
  EXPECT_TRUE(options->printerRaw);
  EXPECT_FALSE(options->mouse);
  EXPECT_FALSE(options->help);
  EXPECT_FALSE(options->version);

  // A second parse after a full one: nothing of the first may remain, neither its options nor
  // getopt's position.
  const auto defaults = ParseHostOptions({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_TRUE(defaults->drives.empty());
  EXPECT_EQ(defaults->printer, "");
  EXPECT_FALSE(defaults->printerRaw);
  EXPECT_TRUE(defaults->mouse);
}

// The forms GNU tools accept: short options and groups of them, shortened long names, "--".
TEST(HostOptionsTest, TakesOptionsAsGnuToolsDo) {
  struct Case {
    std::vector<std::string> arguments;
    bool help, version, mouse;
    std::string printer;
  };
  // "--he" and "--no" each begin just one long name. "--printer=lp" is an exact name, so it is not
  // ambiguous although "--printer-raw" begins with it too.
  const Case cases[] = {
      {{"-h"}, true, false, true, ""},
      {{"-V"}, false, true, true, ""},
      {{"-hV"}, true, true, true, ""},
      {{"--help", "--version"}, true, true, true, ""},
      {{"--he"}, true, false, true, ""},
      {{"--no"}, false, false, false, ""},
      {{"--printer=lp"}, false, false, true, "lp"},
      {{"--printer", "--no-mouse"}, false, false, true, "--no-mouse"},  // a value, as given
      {{"--no-mouse", "--"}, false, false, false, ""},
      {{"--"}, false, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    std::string error;
    const auto options = ParseHostOptions(c.arguments, error);
    // Stops the whole test at a case that fails to parse, since the checks below dereference the
    // options.
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->help, c.help);
    EXPECT_EQ(options->version, c.version);
    EXPECT_EQ(options->mouse, c.mouse);
    EXPECT_EQ(options->printer, c.printer);
  }
}

TEST(HostOptionsTest, RejectsBadOptionsSayingWhy) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-hx"}, "invalid option -- 'x'"},
      {{"no-such-paf"}, "unexpected argument 'no-such-paf'"},
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"--no-mouse", "no-such-paf"}, "unexpected argument 'no-such-paf'"},
      {{"--drive"}, "option '--drive' requires an argument"},
      {{"--printer"}, "option '--printer' requires an argument"},
      {{"--print=lp"}, "option '--print' is ambiguous; possibilities: '--printer' '--printer-raw'"},
      {{"--no-mouse=yes"}, "option '--no-mouse' doesn't allow an argument"},
      {{"--printer-raw=1"}, "option '--printer-raw' doesn't allow an argument"},
      {{"--drive", "C"}, "--drive needs a drive letter and a directory, as in C=/home/ann"},
      {{"--drive", "C="}, "--drive needs a drive letter and a directory, as in C=/home/ann"},
      {{"--drive", "1=/tmp"}, "--drive needs a drive letter and a directory, as in C=/home/ann"},
      {{"--drive", "CD=/tmp"}, "--drive needs a drive letter and a directory, as in C=/home/ann"},
      {{"--drive", "C=/a", "--drive", "c=/b"}, "drive C: is given twice"},
      {{"--printer="}, "--printer needs a printer name or a path"},
      {{"--printer", "a", "--printer", "b"}, "--printer is given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    std::string error;
    EXPECT_FALSE(ParseHostOptions(c.arguments, error));
    EXPECT_EQ(error, c.error);
  }
}

// A database given where the program takes none gets the command that reads it; a directory
// the way the menus read it too.
TEST(HostOptionsTest, ADatabaseGivenWithoutACommandIsShownItsCommand) {
  namespace fs = std::filesystem;
  const fs::path directory =
      fs::temp_directory_path() / ("host-options-" + std::to_string(::getpid()));
  fs::create_directories(directory / "my paf");
  std::ofstream(directory / "family.ged") << "0 HEAD\n0 TRLR\n";
  const std::string file = (directory / "family.ged").string();
  const std::string paf = (directory / "my paf").string();
  const struct {
    std::string argument;
    std::string error;
  } cases[] = {
      {file, "unexpected argument '" + file +
                 "': a file is read as GEDCOM by a command: quillmark "
                 "export " +
                 file + " (or upcoming, calendar)"},
      {paf, "unexpected argument '" + paf +
                "': the menus read a directory as drive A: "
                "(quillmark --drive A='" +
                paf + "'), a command without them (quillmark export '" + paf + "')"},
      {(directory / "nothing").string(),
       "unexpected argument '" + (directory / "nothing").string() + "'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    std::string error;
    EXPECT_FALSE(ParseHostOptions({"--no-mouse", c.argument}, error));
    EXPECT_EQ(error, c.error);
  }
  fs::remove_all(directory);
}

TEST(HostOptionsTest, DriveDirectoriesMustBeDirectories) {
  namespace fs = std::filesystem;
  struct Case {
    std::string directory;
    std::string error;  // "" when it is taken
  };
  // These cases rely on the machine: /tmp must be a directory and /etc/passwd a file.
  const Case cases[] = {
      {"/tmp", ""},
      {".", ""},
      {"/etc/passwd", "--drive C=/etc/passwd: not a directory"},
      {"/no/such/directory", "--drive C=/no/such/directory: no such directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    HostOptions options;
    // The mapping is filled in directly, so the parser plays no part in this test.
    options.drives.push_back({'C', c.directory});
    std::string error;
    // The expected message doubles as the expected result: an empty one means success, and the
    // next check then shows that error was left untouched.
    EXPECT_EQ(ResolveDriveDirectories(options, error), c.error.empty());
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
      // The case "." is the one that proves something here, as "/tmp" was absolute from the start.
      EXPECT_TRUE(fs::path(options.drives[0].directory).is_absolute());
    }
  }
}

}  // namespace
}  // namespace qm
