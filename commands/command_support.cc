// Option parsing, the day counted from, the output kept off the database and written whole,
// and the database read into memory.
#include "commands/command_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <ios>
#include <new>
#include <vector>

#include "commands/database_in_memory.h"
#include "commands/words.h"
#include "host/common/descriptor_buffer.h"
#include "host/files/database_guard.h"
#include "platform/dos_messages.h"
#include "platform/run_error.h"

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

FamilyListKind ListOption(const char* value) {
  if (auto kind = FamilyListFromName(value)) return *kind;
  throw UsageError(Format(Tr("unknown list '%s' (lists: %s)"), value, FamilyListNames().c_str()));
}

void AddListOption(std::vector<FamilyListKind>& lists, const char* value) {
  const FamilyListKind list = ListOption(value);
  if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
}

std::vector<FamilyListKind> ListsToRead(const std::vector<FamilyListKind>& given,
                                        const std::vector<FamilyListKind>& defaults) {
  const std::vector<FamilyListKind>& lists = given.empty() ? defaults : given;
  auto has = [&](FamilyListKind kind) {
    return std::find(lists.begin(), lists.end(), kind) != lists.end();
  };
  std::vector<FamilyListKind> read;
  for (const FamilyListKind kind : lists) {
    if (kind == FamilyListKind::kLivingBirthdays && has(FamilyListKind::kBirthdays)) continue;
    if (kind == FamilyListKind::kCurrentAnniversaries && has(FamilyListKind::kAnniversaries)) {
      continue;
    }
    read.push_back(kind);
  }
  return read;
}

CalendarDate DateOption(const char* option, const char* value) {
  if (auto date = ParseIsoDate(value)) return *date;
  throw UsageError(Format(Tr("--%s: '%s' is not a date of the form YYYY-MM-DD"), option, value));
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

CalendarDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 22 December 2026 arrives as 126, 11, 22.
  return MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string DatabaseDirectory(const std::vector<std::string>& operands) {
  if (operands.empty()) throw UsageError(Tr("the database directory is missing"));
  if (operands.size() > 1) {
    throw UsageError(Format(Tr("one database directory only: '%s'"), operands[1].c_str()));
  }
  const std::string& given = operands[0];
  std::error_code error;
  if (given.empty() || !std::filesystem::is_directory(given, error)) {
    throw CommandFailure(given + ": Path not found");
  }
  const std::filesystem::path canonical = std::filesystem::canonical(given, error);
  if (error) throw CommandFailure(given + ": Path not found");
  return canonical.string();
}

bool IsDatabaseFileName(std::string name) {
  // Folds ASCII letters alone, whatever the locale: 'a' is 97 and becomes 65, 'A'.
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name == "INDIV2.DAT" || name == "MARR2.DAT" || name == "NAME2.DAT";
}

namespace {

// The database's three files, as the program protects them.
DatabaseGuard GuardOf(const std::string& directory, FileLookup& lookup) {
  DatabaseGuard guard(lookup);
  for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}) {
    guard.Protect(directory + "/" + name);
  }
  // A database file under another spelling (indiv2.dat), as the database is read.
  std::vector<std::string> names;
  if (lookup.ListNames(directory, names)) {
    for (const std::string& name : names) {
      if (IsDatabaseFileName(name)) guard.Protect(directory + "/" + name);
    }
  }
  return guard;
}

}  // namespace

// As the program refuses a report file that is one of the database's files.
void CheckOutputIsNotDatabase(const std::string& output, const std::string& directory,
                              FileLookup& lookup) {
  if (GuardOf(directory, lookup).Guards(output)) {
    throw CommandFailure(output + ": Permission denied");
  }
}

void CheckStandardOutputIsNotDatabase(const std::string& directory, FileLookup& lookup) {
  struct stat output {};
  // Only a regular file can be a database file; a closed standard output fails when written.
  if (!lookup.DescriptorStat(STDOUT_FILENO, output) || !S_ISREG(output.st_mode)) return;
  if (GuardOf(directory, lookup).GuardsOpenFile(STDOUT_FILENO)) {
    throw CommandFailure("standard output: Permission denied");
  }
}

namespace {

[[noreturn]] void FailWithFileError(const std::string& path, std::error_code error) {
  // A missing directory on the way is ENOENT here; the program says "Path not found" for it.
  const std::string_view message =
      error == std::errc::no_such_file_or_directory ? "Path not found" : DosMessageFor(error);
  // The file would have been replaced by one that others may read, or not read, otherwise.
  if (error == AccessNotKept()) {
    throw CommandFailure(path + ": " + std::string(message) + " (" + error.message() + ")");
  }
  throw CommandFailure(path + ": " + std::string(message));
}

}  // namespace

std::unique_ptr<ReplacingFile> OpenReplacingOutputFile(const std::string& path) {
  std::error_code error;
  std::unique_ptr<ReplacingFile> file = ReplacingFile::Open(path, error);
  if (!file) FailWithFileError(path, error);
  return file;
}

void CommitOutputFile(ReplacingFile& file, const std::string& path) {
  if (const std::error_code error = file.Commit()) FailWithFileError(path, error);
}

void WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  const std::unique_ptr<ReplacingFile> file = OpenReplacingOutputFile(path);
  // Makes a failed write throw, which is what ends the callback early.
  file->stream().exceptions(std::ios::badbit);
  try {
    // Other exceptions, such as a CommandFailure from DatabaseList::Read, are not caught here;
    // they leave before the commit.
    write(file->stream());
  } catch (const std::ios_base::failure&) {
    // Not committed: the new file goes with it.
    const std::error_code error = file->WriteError();
    FailWithFileError(path, error ? error : std::make_error_code(std::errc::io_error));
  }
  // Switched off again before the commit, which lies outside the try and reports through its error
  // code.
  file->stream().exceptions(std::ios::goodbit);
  CommitOutputFile(*file, path);
}

void FlushStandardOutput(std::ostream& out) {
  out.flush();
  if (out) return;
  // Standard output is a DescriptorBuffer in the executable, which knows the error.
  const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf());
  const std::error_code error = buffer != nullptr && buffer->error()
                                    ? buffer->error()
                                    : std::make_error_code(std::errc::io_error);
  throw CommandFailure("standard output: " + std::string(DosMessageFor(error)));
}

DatabaseList::DatabaseList(const std::string& directory, FamilyListKind kind, CalendarDate today)
    : DatabaseList(directory, std::vector<FamilyListKind>{kind}, today) {}

DatabaseList::DatabaseList(const std::string& directory, const std::vector<FamilyListKind>& kinds,
                           CalendarDate today)
    : directory_(directory) {
  Read([&] {
    database_ = std::make_unique<DatabaseInMemory>(directory);
    for (const FamilyListKind kind : kinds) {
      lists_.push_back(std::make_unique<FamilyList>(database_->files(),
                                                    DatabaseInMemory::kDatabasePath, kind,
                                                    static_cast<int16_t>(YearOf(today))));
      views_.push_back(lists_.back().get());
    }
  });
}

// Defined here because the header only declares DatabaseInMemory, and unique_ptr needs the
// complete type to delete it.
DatabaseList::~DatabaseList() = default;

void DatabaseList::Read(const std::function<void()>& body) const {
  try {
    body();
  } catch (const RunError& error) {
    throw CommandFailure(directory_ + ": " + error.what());
  }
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
