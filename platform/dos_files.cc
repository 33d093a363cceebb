// DOS file services over the host's files: record reads, output files, DOS find-first matching,
// and failures turned into DOS messages. Which host path a DOS path names is DosPaths'; the host
// calls themselves are HostFileSystem's.
#include "platform/dos_files.h"

#include <algorithm>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/code_page_437.h"
#include "platform/dos_messages.h"
#include "platform/run_error.h"

namespace qm {

namespace {

constexpr uint16_t kDirectoryAttribute = 0x10;
constexpr std::string_view kBadFileName = "Bad file name";

constexpr std::string_view kPathNotFound = "Path not found";

[[noreturn]] void Fail(std::string_view message) { throw RunError(std::string(message)); }

// The directory a path names a file in, as written: "C:\FAMILY\PAF" of
// "C:\FAMILY\PAF\INDIV2.DAT", "\" of "\INDIV2.DAT", "A:" of "A:INDIV2.DAT"; the path itself
// for a name in the current directory.
std::string_view DirectoryPart(std::string_view path) {
  const size_t separator = path.find_last_of("\\/");
  const bool drive = path.size() >= 2 && path[1] == ':';
  if (separator == std::string_view::npos) return drive ? path.substr(0, 2) : path;
  const size_t rootEnd = drive ? 2 : 0;  // the separator of a drive's root stays
  return path.substr(0, separator == rootEnd ? separator + 1 : separator);
}

// A failure on a DOS path: the screen's message, and for the error stream the message with the
// path (the directory that is missing, for "Path not found"), in UTF-8.
[[noreturn]] void Fail(std::string_view message, std::string_view path) {
  std::string detail(message);
  detail += ": ";
  for (char code : message == kPathNotFound ? DirectoryPart(path) : path) {
    AppendUtf8(detail, Cp437ToUnicode(static_cast<uint8_t>(code)));
  }
  throw RunError(std::string(message), std::move(detail));
}

[[noreturn]] void Fail(std::error_code error, std::string_view path) {
  Fail(DosMessageFor(error), path);
}

void FailOn(PathFault fault, std::string_view path) {
  switch (fault) {
    case PathFault::none:
      return;
    case PathFault::badFileName:
      Fail(kBadFileName, path);
    case PathFault::diskNotReady:
      Fail("Disk not ready", path);
    case PathFault::pathNotFound:
      Fail(std::make_error_code(std::errc::not_a_directory), path);
  }
}

bool IsWildcard(char c) { return c == '*' || c == '?'; }

bool IsMissing(std::error_code error) {
  return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

// One part (name or extension) against its pattern part, as DOS matches the blank-padded
// fields of a search: "*" matches the rest of the part; "?" matches one character, or none
// where the name's part has ended; other characters match themselves in either case.
bool MatchPart(std::string_view pattern, std::string_view name) {
  size_t at = 0;
  for (char c : pattern) {
    if (c == '*') return true;
    if (c == '?') {
      if (at < name.size()) ++at;
      continue;
    }
    if (at >= name.size() || AsciiUpper(c) != AsciiUpper(name[at])) return false;
    ++at;
  }
  return at == name.size();
}

std::pair<std::string_view, std::string_view> SplitExtension(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  auto [patternName, patternExtension] = SplitExtension(pattern);
  auto [entryName, entryExtension] = SplitExtension(name);
  return MatchPart(patternName, entryName) && MatchPart(patternExtension, entryExtension);
}

}  // namespace

DosFiles::DosFiles(HostFileSystem& hostFiles, Host& host)
    : hostFiles_(hostFiles), host_(host), paths_(hostFiles) {}

DosFiles::~DosFiles() { CloseAll(); }

void DosFiles::MapDrive(char drive, std::string hostRoot, std::string_view currentDirectory) {
  if (!paths_.MapDrive(drive, std::move(hostRoot), currentDirectory)) Fail(kBadFileName);
}

void DosFiles::SetCurrentDrive(char drive) {
  if (!paths_.SetCurrentDrive(drive)) Fail(kBadFileName);
}

// By a name found earlier, else by searching each directory. A directory that cannot be
// searched ends the run rather than count as missing a record file it may hold in another case.
std::error_code DosFiles::OpenFoundForReading(std::string_view path,
                                              HostFileSystem::Handle& handle) {
  if (const std::string* onDisk = paths_.FoundEarlier()) {
    if (!hostFiles_.OpenForReading(*onDisk, handle)) return {};
    paths_.Forget();  // the file went away: the name found earlier is not trusted blindly
  }
  FailOn(paths_.ResolveDirectories(), path);
  if (std::error_code error = paths_.ResolveLastName(true)) Fail(error, path);
  std::error_code error = hostFiles_.OpenForReading(paths_.Resolved(), handle);
  if (!error) paths_.Remember();
  return error;
}

size_t DosFiles::ReadAt(std::string_view path, int64_t offset, std::span<uint8_t> buffer,
                        Missing missing) {
  host_.OnWork();
  if (offset < 0) Fail("Bad record number", path);
  FailOn(paths_.Form(path, DosPaths::NameUse::File), path);
  HostFileSystem::Handle handle = -1;
  std::error_code error = hostFiles_.OpenForReading(paths_.HostPath(), handle);
  // Compared only when set: comparing an error_code with an errc asks its category, on every
  // record read.
  if (error) {
    if (IsMissing(error)) error = OpenFoundForReading(path, handle);
    if (error == std::errc::no_such_file_or_directory && missing == Missing::ReadsEmpty) return 0;
    if (error) Fail(error, path);
  }
  size_t bytesRead = 0;
  std::error_code readError =
      hostFiles_.ReadAt(handle, offset, buffer.data(), buffer.size(), bytesRead);
  std::error_code closeError = hostFiles_.Close(handle);
  if (readError) Fail(readError, path);
  if (closeError) Fail(closeError, path);
  return bytesRead;
}

DosFiles::Handle DosFiles::CreateOutput(std::string_view path) {
  host_.OnWork();
  FailOn(paths_.Form(path, DosPaths::NameUse::File), path);
  FailOn(paths_.ResolveDirectories(), path);
  (void)paths_.ResolveLastName(false);  // without mustSearch it never fails
  HostFileSystem::Handle handle = -1;
  if (std::error_code error = hostFiles_.CreateForWriting(paths_.Resolved(), handle)) {
    Fail(error, path);
  }
  outputs_.push_back({handle, std::string(path)});
  return handle;
}

void DosFiles::ProtectFromOutput(std::string_view path) {
  if (paths_.Form(path, DosPaths::NameUse::File) != PathFault::none) return;
  if (paths_.ResolveDirectories() != PathFault::none) return;
  (void)paths_.ResolveLastName(false);  // no such file: the host has nothing to protect
  hostFiles_.ProtectFromWriting(paths_.Resolved());
}

std::vector<DosFiles::Output>::iterator DosFiles::FindOutput(Handle handle) {
  const auto found = std::find_if(outputs_.begin(), outputs_.end(), [handle](const Output& output) {
    return output.handle == handle;
  });
  if (found == outputs_.end()) Fail("Bad file number");
  return found;
}

void DosFiles::Write(Handle handle, std::string_view bytes) {
  host_.OnWork();
  const auto output = FindOutput(handle);
  if (std::error_code error = hostFiles_.Write(handle, bytes.data(), bytes.size())) {
    Fail(error, output->path);
  }
}

void DosFiles::Close(Handle handle) {
  host_.OnWork();
  const auto output = FindOutput(handle);
  const std::string path = std::move(output->path);
  outputs_.erase(output);
  if (std::error_code error = hostFiles_.Close(handle)) Fail(error, path);
}

void DosFiles::CloseAll() noexcept {
  for (const Output& output : outputs_) (void)hostFiles_.Close(output.handle);
  outputs_.clear();
}

bool DosFiles::FindFirst(std::string_view pattern, uint16_t attributes) {
  host_.OnWork();
  const bool directoriesToo = (attributes & kDirectoryAttribute) != 0;
  // A bad name, an unmapped drive or a missing directory: no match.
  if (paths_.Form(pattern, DosPaths::NameUse::Pattern) != PathFault::none) return false;
  if (paths_.ResolveDirectories() != PathFault::none) return false;
  const std::string_view name = paths_.LastName();
  if (name.front() == '.') return false;  // hidden
  const std::string& directory = paths_.Resolved();
  if (std::none_of(name.begin(), name.end(), IsWildcard)) {
    const std::string exact = directory + '/' + std::string(name);
    bool isDirectory = false;
    if (!hostFiles_.IsDirectory(exact, isDirectory) && (!isDirectory || directoriesToo)) {
      return true;
    }
  }
  if (hostFiles_.ListDirectory(directory.empty() ? "/" : directory, entries_)) return false;
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) {
    return !entry.name.empty() && entry.name.front() != '.' &&
           (!entry.isDirectory || directoriesToo) && MatchesPattern(name, entry.name);
  });
}

}  // namespace qm
