// The host options parser: "--name value" and "--name=value" alike, each option checked as it
// comes, the first problem reported.
#include "host/terminal/host_options.h"

#include <cctype>

namespace qm {

namespace {

// Splits "--name=value" into name and value; a bare "--name" leaves value empty.
bool SplitInlineValue(const std::string& argument, std::string& name, std::string& value) {
  // Only the first equals sign divides: "--drive=C=/data" gives "--drive" and "C=/data".
  const size_t equals = argument.find('=');
  if (argument.rfind("--", 0) != 0 || equals == std::string::npos) {
    name = argument;
    return false;
  }
  name = argument.substr(0, equals);
  value = argument.substr(equals + 1);
  return true;
}

bool ParseDrive(const std::string& value, HostOptions& options, std::string& error) {
  // The length test comes first so that the indexing stays in range; it also refuses "C=", which
  // names no directory.
  if (value.size() < 3 || value[1] != '=' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
    error = "--drive needs a drive letter and a directory, as in C=/home/ann";
    return false;
  }
  const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  // Letters are compared in upper case, so "c=/a" followed by "C=/b" is a repeat.
  for (const DriveMapping& mapping : options.drives) {
    if (mapping.drive == drive) {
      error = std::string("drive ") + drive + ": is given twice";
      return false;
    }
  }
  options.drives.push_back({drive, value.substr(2)});
  return true;
}

}  // namespace

// Walks the arguments once, first settling where an option's value comes from, then acting on its
// name. Any failure returns nothing at all, so options gathered before it are lost to the caller.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& arguments,
                                            std::string& error) {
  HostOptions options;
  bool printerGiven = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name;
    std::string value;
    const bool hasInlineValue = SplitInlineValue(arguments[i], name, value);
    const bool takesValue = name == "--drive" || name == "--printer";
    if (takesValue && !hasInlineValue) {
      if (i + 1 == arguments.size()) {
        error = name + " needs a value";
        return std::nullopt;
      }
      // The next argument is taken whatever it looks like: "--printer --help" names a printer
      // "--help". Advancing i keeps it from being read again as an option.
      value = arguments[++i];
    } else if (!takesValue && hasInlineValue) {
      error = name + " takes no value";
      return std::nullopt;
    }

    if (name == "--drive") {
      if (!ParseDrive(value, options, error)) return std::nullopt;
    } else if (name == "--printer") {
      if (printerGiven) {
        error = "--printer is given twice";
        return std::nullopt;
      }
      // "--printer=" ends up here; an empty name must not pass, because in HostOptions it stands
      // for the default printer.
      if (value.empty()) {
        error = "--printer needs a printer name or a path";
        return std::nullopt;
      }
      printerGiven = true;
      options.printer = value;
    } else if (name == "--printer-raw") {
      options.printerRaw = true;
    } else if (name == "--no-mouse") {
      options.mouse = false;
    } else if (name == "--help") {
      // Parsing goes on after this, so a bad option later on still fails the whole call.
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else {
      // An unknown name never takes the next argument, so i still points at the offending one.
      error = "unknown option " + arguments[i];
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace qm
