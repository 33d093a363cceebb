// The host options parser, over getopt_long: each option checked as it comes, the first problem
// reported in getopt's own wording where getopt finds it.
#include "app/host_options.h"

#include <getopt.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "host/common/words.h"

namespace qm {

namespace {

// Numbered from 256, above the range of a character, so that a result for a long option can't be
// mistaken for 'h', 'V', ':' or '?' in the switch of ParseHostOptions.
enum LongOnly : int { kDrive = 256, kPrinter, kPrinterRaw, kNoMouse };

// The flag member is null in each entry, so getopt_long returns the last member; --help and
// --version share theirs with -h and -V, and one case serves both spellings. The null entry ends
// getopt's search and the loop in GetoptError.
constexpr option kLongOptions[] = {
    {"drive", required_argument, nullptr, kDrive},
    {"printer", required_argument, nullptr, kPrinter},
    {"printer-raw", no_argument, nullptr, kPrinterRaw},
    {"no-mouse", no_argument, nullptr, kNoMouse},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// ":" first: a missing value is reported as ':' rather than '?'.
constexpr const char* kShortOptions = ":hV";

bool ParseDrive(const std::string& value, HostOptions& options, std::string& error) {
  // The size is tested first, so that both characters exist. "C=" is too short, "CD=/tmp" has no
  // '=' in second place, and "1=/tmp" has no letter. The cast keeps a negative char out of
  // isalpha, where it is undefined.
  if (value.size() < 3 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
    error = "--drive needs a drive letter and a directory, as in C=/home/ann";
    return false;
  }
  const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  // Compared after the upper-casing, so "C=/a" and then "c=/b" count as the same drive.
  for (const DriveMapping& mapping : options.drives) {
    if (mapping.drive == drive) {
      error = std::string("drive ") + drive + ": is given twice";
      return false;
    }
  }
  options.drives.push_back({drive, value.substr(2)});
  return true;
}

// What getopt_long found wrong with argument index, in the words GNU tools use.
std::string GetoptError(int result, const std::vector<std::string>& arguments, int index) {
  // The index counts as in argv, where 0 is the program's name, so index 1 is arguments[0]. An
  // index out of range gives an empty string.
  const std::string argument = index >= 1 && index <= static_cast<int>(arguments.size())
                                   ? arguments[static_cast<size_t>(index - 1)]
                                   : std::string();
  const bool isLong = argument.rfind("--", 0) == 0;
  // The name stops at '=': "--print=lp" is looked up as "--print".
  const std::string name = isLong ? argument.substr(0, argument.find('=')) : argument;
  if (result == ':') {
    return isLong
               ? "option '" + name + "' requires an argument"
               : std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
  }
  if (isLong) {
    // For a long option, getopt_long leaves optopt at 0 when the name is unknown or ambiguous, and
    // sets it to the option's code when a value was given to one that takes none.
    if (optopt != 0) return "option '" + name + "' doesn't allow an argument";
    std::string matches;
    int count = 0;
    for (const option* each = kLongOptions; each->name != nullptr; ++each) {
      const std::string full = std::string("--") + each->name;
      // A prefix test: "--print" begins both "--printer" and "--printer-raw", which makes it
      // ambiguous, while "--bogus" begins no name and falls through to unrecognized.
      if (full.rfind(name, 0) != 0) continue;
      matches += " '" + full + "'";
      ++count;
    }
    if (count > 1) return "option '" + name + "' is ambiguous; possibilities:" + matches;
    return "unrecognized option '" + argument + "'";
  }
  return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
}

// An argument, which the program takes none of; a database named there gets the way to read it:
// a GEDCOM file by a command, a directory in the menus or by a command.
std::string UnexpectedArgument(const std::string& argument) {
  std::string error = "unexpected argument '" + argument + "'";
  std::error_code failure;
  const auto status = std::filesystem::status(argument, failure);
  const std::string word = ShellWord(argument);
  if (std::filesystem::is_regular_file(status)) {
    return error + ": a file is read as GEDCOM by a command: quillmark export " + word +
           " (or upcoming, calendar)";
  }
  if (std::filesystem::is_directory(status)) {
    return error + ": the menus read a directory as drive A: (quillmark --drive A=" + word +
           "), a command without them (quillmark export " + word + ")";
  }
  return error;
}

}  // namespace

std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& arguments,
                                            std::string& error) {
  std::vector<std::string> storage;
  storage.reserve(arguments.size() + 1);
  storage.push_back("quillmark");
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& each : storage) argv.push_back(each.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  HostOptions options;
  bool printerGiven = false;
  optind = 0;  // GNU getopt: start over, whatever an earlier parse left
  opterr = 0;  // the caller reports
  for (;;) {
    const int before = optind == 0 ? 1 : optind;
    const int result = ::getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (result == -1) break;
    switch (result) {
      case kDrive:
        if (!ParseDrive(optarg, options, error)) return std::nullopt;
        break;
      case kPrinter:
        if (printerGiven) {
          error = "--printer is given twice";
          return std::nullopt;
        }
        if (*optarg == '\0') {
          error = "--printer needs a printer name or a path";
          return std::nullopt;
        }
        printerGiven = true;
        options.printer = optarg;
        break;
      case kPrinterRaw:
        options.printerRaw = true;
        break;
      case kNoMouse:
        options.mouse = false;
        break;
      case 'h':
        options.help = true;
        break;
      case 'V':
        options.version = true;
        break;
      default:
        // getopt has moved optind past the argument, unless it stopped inside a group of short
        // options; the argument is the one that was current before the call in either case.
        error = GetoptError(result, arguments, optind > before ? optind - 1 : before);
        return std::nullopt;
    }
  }
  if (optind < argc) {
    error = UnexpectedArgument(storage[static_cast<size_t>(optind)]);
    return std::nullopt;
  }
  return options;
}

bool ResolveDriveDirectories(HostOptions& options, std::string& error) {
  for (DriveMapping& mapping : options.drives) {
    // Built before the directory is replaced, so that a message quotes the path as it was given.
    const std::string given = std::string("--drive ") + mapping.drive + "=" + mapping.directory;
    std::error_code failure;
    const auto directory = std::filesystem::absolute(mapping.directory, failure);
    const auto status = std::filesystem::status(directory, failure);
    // Tested before is_directory, which is false for a missing path too and would give the wrong
    // reason.
    if (!std::filesystem::exists(status)) {
      error = given + ": no such directory";
      return false;
    }
    if (!std::filesystem::is_directory(status)) {
      error = given + ": not a directory";
      return false;
    }
    // Written one mapping at a time: when a later drive fails, the earlier ones are already
    // absolute.
    mapping.directory = directory.string();
  }
  return true;
}

}  // namespace qm
