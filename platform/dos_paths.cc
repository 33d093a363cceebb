// DOS paths turned into host paths, and their names found on disk without regard to case. The
// work is done in scratch strings kept between requests, so that reading a record allocates
// nothing; resolving names on disk is left for when the name as asked is not there.
#include "platform/dos_paths.h"

#include "platform/ascii_case.h"

namespace qm {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsWildcard(char c) { return c == '*' || c == '?'; }

// The drive's index (0 for A) for a letter in either case; false outside A to Z.
bool DriveIndex(char letter, size_t& index) {
  const char upper = AsciiUpper(letter);
  if (upper < 'A' || upper > 'Z') return false;
  index = static_cast<size_t>(upper - 'A');
  return true;
}

}  // namespace

DosPaths::DosPaths(HostFileSystem& hostFiles) : hostFiles_(hostFiles) {}

bool DosPaths::MapDrive(char drive, std::string hostRoot, std::string_view currentDirectory) {
  size_t index = 0;
  if (!DriveIndex(drive, index)) return false;
  Drive& mapping = drives_[index];
  // Formed paths hold the old root and current directory. Names found earlier are keyed by full
  // host path, so they may stay.
  ForgetFormed();
  while (!hostRoot.empty() && hostRoot.back() == '/') hostRoot.pop_back();
  mapping.mapped = true;
  // A root of "/" is empty by now: Append puts a "/" before each name, giving "/PAF" rather than
  // "//PAF".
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
  return true;
}

bool DosPaths::SetCurrentDrive(char drive) {
  ForgetFormed();
  // A rejected letter leaves currentDrive_ as it was, since DriveIndex writes the index only on
  // success.
  return DriveIndex(drive, currentDrive_);
}

void DosPaths::ForgetFormed() {
  for (FormedPath& formed : formed_) formed.valid = false;
}

// A start is the position of the "/" before a name. For "/r/PAF/DATA" with root "/r" the starts
// are 2 and 6, so Component(0) is characters 3 to 5, "PAF". The view points into hostPath_ and is
// stale once that changes.
std::string_view DosPaths::Component(size_t index) const {
  size_t start = componentStarts_[index] + 1;
  size_t end = index + 1 < componentStarts_.size() ? componentStarts_[index + 1] : hostPath_.size();
  return std::string_view(hostPath_).substr(start, end - start);
}

// Needs at least one component, which Form guarantees when it returns PathFault::none.
std::string_view DosPaths::LastName() const { return Component(componentStarts_.size() - 1); }

void DosPaths::Append(std::string_view name) {
  if (name == ".") return;
  if (name == "..") {
    if (!componentStarts_.empty()) {
      // Cuts the last name with its "/". The root has no start recorded, so ".." cannot climb
      // above it.
      hostPath_.resize(componentStarts_.back());
      componentStarts_.pop_back();
    }
    return;
  }
  componentStarts_.push_back(hostPath_.size());
  hostPath_.push_back('/');
  hostPath_.append(name);
}

// The result depends only on the path, its use and the drive settings, not on the disk, so it is
// replayed, faults included, until ForgetFormed. The use is part of the key because "*.DAT" is
// good as a pattern and bad as a file.
PathFault DosPaths::Form(std::string_view path, NameUse use) {
  for (const FormedPath& formed : formed_) {
    if (!formed.valid || formed.use != use || formed.from != path) continue;
    hostPath_.assign(formed.hostPath);
    rootLength_ = formed.rootLength;
    componentStarts_.assign(formed.componentStarts.begin(), formed.componentStarts.end());
    return formed.fault;
  }
  FormedPath& formed = formed_[nextFormed_];
  nextFormed_ = (nextFormed_ + 1) % formed_.size();
  formed.fault = FormAnew(path, use);
  formed.valid = true;
  formed.from.assign(path);
  formed.use = use;
  formed.hostPath.assign(hostPath_);
  formed.rootLength = rootLength_;
  formed.componentStarts.assign(componentStarts_.begin(), componentStarts_.end());
  return formed.fault;
}

PathFault DosPaths::FormAnew(std::string_view path, NameUse use) {
  size_t drive = currentDrive_;
  if (path.size() >= 2 && path[1] == ':') {
    if (!DriveIndex(path[0], drive)) return PathFault::badFileName;
    path.remove_prefix(2);
  }
  const Drive& mapping = drives_[drive];
  if (!mapping.mapped) return PathFault::diskNotReady;

  hostPath_.assign(mapping.root);
  rootLength_ = hostPath_.size();
  componentStarts_.clear();
  if (path.empty() || !IsSeparator(path.front())) {
    for (const std::string& name : mapping.current) Append(name);
  }
  bool endsInName = false;
  size_t start = 0;
  // The "<=" gives a path ending in a separator one last, empty name: "PAF\" yields "PAF", then ""
  // at position 4, which clears endsInName and makes the path a bad file name.
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view name = path.substr(start, end - start);
    bool last = end == path.size();
    for (char c : name) {
      if (static_cast<unsigned char>(c) < 32 || c == ':') return PathFault::badFileName;
      if (IsWildcard(c) && (use == NameUse::File || !last)) return PathFault::badFileName;
    }
    if (!name.empty()) Append(name);
    endsInName = !name.empty();
    start = end + 1;
  }
  // A final "." counts as a name though Append drops it, so "paf\data\." names DATA itself; "\.."
  // leaves no component and is refused.
  return endsInName && !componentStarts_.empty() ? PathFault::none : PathFault::badFileName;
}

const HostFileSystem::DirectoryEntry* DosPaths::FindEntry(const std::string& directory,
                                                          std::string_view name,
                                                          bool directoryWanted,
                                                          std::error_code* listError) {
  if (std::error_code error =
          hostFiles_.ListDirectory(directory.empty() ? "/" : directory, entries_)) {
    if (listError != nullptr) *listError = error;
    return nullptr;
  }
  const HostFileSystem::DirectoryEntry* best = nullptr;
  for (const auto& entry : entries_) {
    if ((directoryWanted && !entry.isDirectory) || !SameIgnoringAsciiCase(entry.name, name)) {
      continue;
    }
    // Of several names differing only in case the lowest in byte order wins, whatever order the
    // host lists them in: "NAME2.DAT" before "name2.dat". The pointer is good until entries_ is
    // listed anew.
    if (best == nullptr || entry.name < best->name) best = &entry;
  }
  return best;
}

PathFault DosPaths::ResolveDirectories() {
  resolved_.assign(hostPath_, 0, rootLength_);
  for (size_t index = 0; index + 1 < componentStarts_.size(); ++index) {
    std::string_view name = Component(index);
    size_t mark = resolved_.size();
    resolved_.push_back('/');
    resolved_.append(name);
    bool isDirectory = false;
    if (!hostFiles_.IsDirectory(resolved_, isDirectory) && isDirectory) continue;
    resolved_.resize(mark);
    const auto* entry = FindEntry(resolved_, name, true);
    // A directory that cannot be listed ends here too, as no list error is asked for.
    if (entry == nullptr) return PathFault::pathNotFound;
    resolved_.push_back('/');
    resolved_.append(entry->name);
  }
  return PathFault::none;
}

// Call after ResolveDirectories has succeeded: the name is added to the directory it left in
// resolved_.
std::error_code DosPaths::ResolveLastName(bool mustSearch) {
  std::string_view name = LastName();
  size_t mark = resolved_.size();
  resolved_.push_back('/');
  resolved_.append(name);
  bool isDirectory = false;
  // Success means the exact name exists, as a file or a directory, so no search is needed.
  if (!hostFiles_.IsDirectory(resolved_, isDirectory)) return {};
  resolved_.resize(mark);
  std::error_code listError;
  const auto* entry = FindEntry(resolved_, name, false, &listError);
  if (mustSearch && listError) return listError;
  resolved_.push_back('/');
  // With no match the name stays as asked, which is the name a new output file gets.
  resolved_.append(entry != nullptr ? std::string_view(entry->name) : name);
  return {};
}

const std::string* DosPaths::FoundEarlier() const {
  for (const FoundName& found : foundNames_) {
    // An empty asked marks a free slot.
    if (!found.asked.empty() && found.asked == hostPath_) return &found.onDisk;
  }
  return nullptr;
}

void DosPaths::Forget() {
  for (FoundName& found : foundNames_) {
    if (found.asked == hostPath_) found.asked.clear();
  }
}

void DosPaths::Remember() {
  // A name found exactly as asked opens at the first try, so it would only waste a slot.
  if (resolved_ == hostPath_) return;
  FoundName& slot = foundNames_[nextFoundName_++ % foundNames_.size()];
  slot.asked = hostPath_;
  slot.onDisk = resolved_;
}

}  // namespace qm
