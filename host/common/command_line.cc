// The commands' option walk, their common option values and how their failures are reported.
#include "host/common/command_line.h"

#include "host/common/words.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace qm {

std::vector<std::string> ParseOptions(const std::vector<std::string>& arguments,
                                      const char* shortOptions, const option* longOptions,
                                      const std::function<void(int, const char*)>& onOption) {
  // getopt_long permutes argv: it gets copies.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  const std::string optionString = std::string(":") + shortOptions;  // ':' for a missing value
  opterr = 0;
  optind = 0;  // a full new start, as for a first call
  int code;
  while ((code = getopt_long(argc, argv.data(), optionString.c_str(), longOptions, nullptr)) !=
         -1) {
    const std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    if (code == '?') {
      if (optopt != 0) throw UsageError(Format(Tr("invalid option -- '%c'"), optopt));
      throw UsageError(Format(Tr("unrecognized option '%s'"), given.c_str()));
    }
    if (code == ':') {
      if (given.rfind("--", 0) == 0) {
        throw UsageError(Format(Tr("option '%s' requires an argument"), given.c_str()));
      }
      throw UsageError(Format(Tr("option requires an argument -- '%c'"), optopt));
    }
    onOption(code, optarg);
  }
  std::vector<std::string> operands;
  for (int i = optind; i < argc; ++i) operands.emplace_back(argv[static_cast<size_t>(i)]);
  return operands;
}

int NumberOption(const char* option, const char* value, int lowest, int highest) {
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(value, &end, 10);
  // strtol would skip blanks before the number (" 5") though not after it ("5 "): neither is
  // a number here.
  const bool blankFirst = std::isspace(static_cast<unsigned char>(*value)) != 0;
  if (*value == '\0' || blankFirst || *end != '\0' || errno != 0 || number < lowest ||
      number > highest) {
    throw UsageError(
        Format(Tr("--%s: '%s' is not a number from %d to %d"), option, value, lowest, highest));
  }
  return static_cast<int>(number);
}

std::string OutputOption(const char* value) {
  if (*value == '\0')
    throw UsageError(Tr("--output: the file name is empty (- is standard output)"));
  // These lead to the file that standard output is, which would be replaced (a log that the
  // shell appends to would lose its earlier lines): the descriptor itself is written instead.
  for (const char* standardOutput : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    if (std::string_view(value) == standardOutput) return "-";
  }
  return value;
}

int RunReporting(const std::string& command, std::ostream& err, const std::function<int()>& body) {
  try {
    return body();
  } catch (const UsageError& error) {
    err << "quillmark: " << error.what() << "\n"
        << Format(Tr("Try 'quillmark %s --help' for more information."), command.c_str()) << "\n";
    return kUsageStatus;
  } catch (const CommandFailure& error) {
    err << "quillmark: " << error.what() << "\n";
    return kFailureStatus;
  } catch (const std::bad_alloc&) {
    err << "quillmark: Out of memory\n";
    return kFailureStatus;
  }
}

}  // namespace qm
