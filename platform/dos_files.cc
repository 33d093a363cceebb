// DOS file services over the host's files: the drive map, DOS paths turned into host paths,
// names found without regard to case, DOS find-first matching, and the host errors turned into
// DOS messages. The host calls themselves are HostFileSystem's.
#include "platform/dos_files.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/host_file_system.h"
#include "platform/run_error.h"

namespace qm {

namespace {

struct ErrorMessage {
  std::errc error;
  std::string_view message;
};

// Host errors and the DOS run-time messages they become.
constexpr ErrorMessage kErrorMessages[] = {
    {std::errc::no_such_file_or_directory, "File not found"},
    {std::errc::not_a_directory, "Path not found"},
    {std::errc::permission_denied, "Permission denied"},
    {std::errc::operation_not_permitted, "Permission denied"},
    {std::errc::read_only_file_system, "Permission denied"},
    {std::errc::no_space_on_device, "Disk full"},
    {std::errc::file_too_large, "Disk full"},
    {std::errc::filename_too_long, "Bad file name"},
    {std::errc::invalid_argument, "Bad file name"},
    {std::errc::illegal_byte_sequence, "Bad file name"},
    {std::errc::is_a_directory, "Path/File access error"},
    {std::errc::file_exists, "Path/File access error"},
    {std::errc::text_file_busy, "Path/File access error"},
    {std::errc::device_or_resource_busy, "Path/File access error"},
    {std::errc::too_many_symbolic_link_levels, "Path/File access error"},
    {std::errc::operation_not_supported, "Path/File access error"},  // a FIFO, a socket
    {std::errc::too_many_files_open, "Too many files"},
    {std::errc::too_many_files_open_in_system, "Too many files"},
    {std::errc::no_such_device, "Device unavailable"},
    {std::errc::no_such_device_or_address, "Device unavailable"},
    {std::errc::timed_out, "Device timeout"},
    {std::errc::io_error, "Device I/O error"},
};

constexpr uint16_t kDirectoryAttribute = 0x10;
constexpr std::string_view kBadFileName = "Bad file name";

[[noreturn]] void Fail(std::string_view message) { throw RunError(std::string(message)); }
[[noreturn]] void Fail(std::error_code error) { Fail(DosMessageFor(error)); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsWildcard(char c) { return c == '*' || c == '?'; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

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
    if (at >= name.size() || Upper(c) != Upper(name[at])) return false;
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

std::string_view DosMessageFor(std::error_code error) {
  for (const ErrorMessage& entry : kErrorMessages) {
    if (error == entry.error) return entry.message;
  }
  return "Device I/O error";
}

struct DosFiles::State {
  struct Drive {
    bool mapped = false;
    std::string root;                  // host directory, no trailing "/" ("" for "/")
    std::vector<std::string> current;  // current directory below the root, one name each
  };

  // Where the found name of a file differs from the name asked for ("indiv2.dat" on disk for
  // "INDIV2.DAT"): kept so that a list that reads the same file thousands of times does not
  // search its directories on every read.
  struct FoundName {
    std::string asked;
    std::string onDisk;
  };

  enum class NameUse { File, Pattern };

  HostFileSystem& hostFiles;
  std::array<Drive, 26> drives{};
  int currentDrive = 'C' - 'A';
  std::vector<HostFileSystem::Handle> outputs;
  std::array<FoundName, 4> foundNames{};
  size_t nextFoundName = 0;

  // Scratch, reused by every request so that a record read allocates nothing.
  std::string hostPath;                  // the path as asked, joined onto the drive's root
  size_t rootLength = 0;                 // hostPath[0, rootLength) is the drive's root
  std::vector<size_t> componentStarts;   // offset of the "/" in front of each component
  std::string resolved;                  // the same path with the names found on disk
  std::vector<HostFileSystem::DirectoryEntry> entries;

  explicit State(HostFileSystem& files) : hostFiles(files) {}

  std::string_view Component(size_t index) const {
    size_t start = componentStarts[index] + 1;
    size_t end = index + 1 < componentStarts.size() ? componentStarts[index + 1] : hostPath.size();
    return std::string_view(hostPath).substr(start, end - start);
  }

  void Append(std::string_view name) {
    if (name == ".") return;
    if (name == "..") {
      // Never above the drive's root, as at the root of a DOS drive.
      if (!componentStarts.empty()) {
        hostPath.resize(componentStarts.back());
        componentStarts.pop_back();
      }
      return;
    }
    componentStarts.push_back(hostPath.size());
    hostPath.push_back('/');
    hostPath.append(name);
  }

  // Forms hostPath from a DOS path. Returns false when the path ends without a name (a drive
  // alone, a trailing separator). Throws "Disk not ready" for an unmapped drive and "Bad file
  // name" for characters no DOS name holds (wildcards too, unless a pattern's last name).
  bool FormHostPath(std::string_view path, NameUse use) {
    int drive = currentDrive;
    if (path.size() >= 2 && path[1] == ':') {
      char letter = Upper(path[0]);
      if (letter < 'A' || letter > 'Z') Fail(kBadFileName);
      drive = letter - 'A';
      path.remove_prefix(2);
    }
    const Drive& mapping = drives[static_cast<size_t>(drive)];
    if (!mapping.mapped) Fail("Disk not ready");

    hostPath.assign(mapping.root);
    rootLength = hostPath.size();
    componentStarts.clear();
    if (path.empty() || !IsSeparator(path.front())) {
      for (const std::string& name : mapping.current) Append(name);
    }
    bool endsInName = false;
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = start;
      while (end < path.size() && !IsSeparator(path[end])) ++end;
      std::string_view name = path.substr(start, end - start);
      bool last = end == path.size();
      for (char c : name) {
        if (static_cast<unsigned char>(c) < 32 || c == ':') Fail(kBadFileName);
        if (IsWildcard(c) && (use == NameUse::File || !last)) Fail(kBadFileName);
      }
      if (!name.empty()) Append(name);
      endsInName = !name.empty();
      start = end + 1;
    }
    return endsInName && !componentStarts.empty();
  }

  // The first entry of a host directory whose name matches without regard to case (the least
  // in byte order when several do, so the choice never depends on the directory's order).
  // nullptr when none does, or when the directory cannot be listed (listError then says why).
  const HostFileSystem::DirectoryEntry* FindEntry(const std::string& directory,
                                                  std::string_view name, bool directoryWanted,
                                                  std::error_code* listError = nullptr) {
    if (std::error_code error = hostFiles.ListDirectory(directory.empty() ? "/" : directory,
                                                        entries)) {
      if (listError != nullptr) *listError = error;
      return nullptr;
    }
    const HostFileSystem::DirectoryEntry* best = nullptr;
    for (const auto& entry : entries) {
      if ((directoryWanted && !entry.isDirectory) || !SameIgnoringCase(entry.name, name)) continue;
      if (best == nullptr || entry.name < best->name) best = &entry;
    }
    return best;
  }

  // Sets `resolved` to the host directory holding the path's last name, each directory found
  // without regard to case (the name as asked first). Throws "Path not found".
  void ResolveDirectories() {
    resolved.assign(hostPath, 0, rootLength);
    for (size_t index = 0; index + 1 < componentStarts.size(); ++index) {
      std::string_view name = Component(index);
      size_t mark = resolved.size();
      resolved.push_back('/');
      resolved.append(name);
      bool isDirectory = false;
      if (!hostFiles.IsDirectory(resolved, isDirectory) && isDirectory) continue;
      resolved.resize(mark);
      const auto* entry = FindEntry(resolved, name, true);
      if (entry == nullptr) Fail(std::make_error_code(std::errc::not_a_directory));
      resolved.push_back('/');
      resolved.append(entry->name);
    }
  }

  // Appends the path's last name to `resolved`: an existing entry of that name in any case,
  // else the name as asked. With mustSearch, a directory that cannot be listed (one that may be
  // written and entered but not read) fails with its error instead: the name may be there in
  // another case, so it does not count as missing.
  void ResolveLastName(bool mustSearch = false) {
    std::string_view name = Component(componentStarts.size() - 1);
    size_t mark = resolved.size();
    resolved.push_back('/');
    resolved.append(name);
    bool isDirectory = false;
    if (!hostFiles.IsDirectory(resolved, isDirectory)) return;
    resolved.resize(mark);
    std::error_code listError;
    const auto* entry = FindEntry(resolved, name, false, &listError);
    if (mustSearch && listError) Fail(listError);
    resolved.push_back('/');
    resolved.append(entry != nullptr ? std::string_view(entry->name) : name);
  }

  // Opens a record file whose name as asked was not found: by a name found earlier, else by
  // searching each directory, else by creating the file empty in its (existing) directory. A
  // directory that cannot be searched ends the run rather than get an empty file beside a
  // record file it may hold in another case.
  std::error_code OpenFoundForReading(HostFileSystem::Handle& handle) {
    for (FoundName& found : foundNames) {
      if (found.asked.empty() || found.asked != hostPath) continue;
      if (!hostFiles.OpenForReading(found.onDisk, false, handle)) return {};
      found.asked.clear();
      break;
    }
    ResolveDirectories();
    ResolveLastName(true);
    std::error_code error = hostFiles.OpenForReading(resolved, true, handle);
    if (!error && resolved != hostPath) {
      FoundName& slot = foundNames[nextFoundName++ % foundNames.size()];
      slot.asked = hostPath;
      slot.onDisk = resolved;
    }
    return error;
  }
};

DosFiles::DosFiles(HostFileSystem& hostFiles, Host& host)
    : hostFiles_(hostFiles), host_(host), state_(new State(hostFiles)) {}

DosFiles::~DosFiles() {
  CloseAll();
  delete state_;
}

void DosFiles::MapDrive(char drive, std::string hostRoot, std::string currentDirectory) {
  char letter = Upper(drive);
  if (letter < 'A' || letter > 'Z') Fail(kBadFileName);
  State::Drive& mapping = state_->drives[static_cast<size_t>(letter - 'A')];
  while (!hostRoot.empty() && hostRoot.back() == '/') hostRoot.pop_back();
  mapping.mapped = true;
  mapping.root = std::move(hostRoot);
  mapping.current.clear();
  std::string_view rest = currentDirectory;
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view name = rest.substr(0, end);
    if (name == "..") {
      if (!mapping.current.empty()) mapping.current.pop_back();
    } else if (!name.empty() && name != ".") {
      mapping.current.emplace_back(name);
    }
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
  }
}

void DosFiles::SetCurrentDrive(char drive) {
  char letter = Upper(drive);
  if (letter < 'A' || letter > 'Z') Fail(kBadFileName);
  state_->currentDrive = letter - 'A';
}

size_t DosFiles::ReadAt(std::string_view path, int64_t offset, std::span<uint8_t> buffer) {
  host_.OnWork();
  if (offset < 0) Fail("Bad record number");
  State& state = *state_;
  if (!state.FormHostPath(path, State::NameUse::File)) Fail(kBadFileName);
  HostFileSystem::Handle handle = -1;
  std::error_code error = hostFiles_.OpenForReading(state.hostPath, false, handle);
  if (IsMissing(error)) error = state.OpenFoundForReading(handle);
  if (error) Fail(error);
  size_t bytesRead = 0;
  std::error_code readError = hostFiles_.ReadAt(handle, offset, buffer.data(), buffer.size(), bytesRead);
  std::error_code closeError = hostFiles_.Close(handle);
  if (readError) Fail(readError);
  if (closeError) Fail(closeError);
  return bytesRead;
}

DosFiles::Handle DosFiles::CreateOutput(std::string_view path) {
  host_.OnWork();
  State& state = *state_;
  if (!state.FormHostPath(path, State::NameUse::File)) Fail(kBadFileName);
  state.ResolveDirectories();
  state.ResolveLastName();
  HostFileSystem::Handle handle = -1;
  if (std::error_code error = hostFiles_.CreateForWriting(state.resolved, handle)) Fail(error);
  state.outputs.push_back(handle);
  return handle;
}

void DosFiles::ProtectFromOutput(std::string_view path) {
  State& state = *state_;
  try {
    if (!state.FormHostPath(path, State::NameUse::File)) return;
    state.ResolveDirectories();
    state.ResolveLastName();
  } catch (const RunError&) {
    return;  // no such file: nothing to protect
  }
  hostFiles_.ProtectFromWriting(state.resolved);
}

void DosFiles::Write(Handle handle, std::string_view bytes) {
  host_.OnWork();
  auto& outputs = state_->outputs;
  if (std::find(outputs.begin(), outputs.end(), handle) == outputs.end()) Fail("Bad file number");
  if (std::error_code error = hostFiles_.Write(handle, bytes.data(), bytes.size())) Fail(error);
}

void DosFiles::Close(Handle handle) {
  host_.OnWork();
  auto& outputs = state_->outputs;
  auto found = std::find(outputs.begin(), outputs.end(), handle);
  if (found == outputs.end()) Fail("Bad file number");
  outputs.erase(found);
  if (std::error_code error = hostFiles_.Close(handle)) Fail(error);
}

void DosFiles::CloseAll() noexcept {
  for (Handle handle : state_->outputs) (void)hostFiles_.Close(handle);
  state_->outputs.clear();
}

bool DosFiles::FindFirst(std::string_view pattern, uint16_t attributes) {
  host_.OnWork();
  State& state = *state_;
  const bool directoriesToo = (attributes & kDirectoryAttribute) != 0;
  try {
    if (!state.FormHostPath(pattern, State::NameUse::Pattern)) return false;
    state.ResolveDirectories();
  } catch (const RunError&) {
    return false;  // a bad name, an unmapped drive or a missing directory: no match
  }
  std::string name(state.Component(state.componentStarts.size() - 1));
  if (name.front() == '.') return false;  // hidden
  if (std::none_of(name.begin(), name.end(), IsWildcard)) {
    size_t mark = state.resolved.size();
    state.resolved.push_back('/');
    state.resolved.append(name);
    bool isDirectory = false;
    if (!hostFiles_.IsDirectory(state.resolved, isDirectory) && (!isDirectory || directoriesToo)) {
      return true;
    }
    state.resolved.resize(mark);
  }
  if (hostFiles_.ListDirectory(state.resolved.empty() ? "/" : state.resolved, state.entries)) {
    return false;
  }
  return std::any_of(state.entries.begin(), state.entries.end(), [&](const auto& entry) {
    return !entry.name.empty() && entry.name.front() != '.' &&
           (!entry.isDirectory || directoriesToo) && MatchesPattern(name, entry.name);
  });
}

}  // namespace qm
