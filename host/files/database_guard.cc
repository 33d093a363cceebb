// The protected files known by identity, by the name in their directory, and by what their
// paths lead to at the moment of the check; family databases known by what they are; the
// layers of an overlay known from the mount table.
#include "host/files/database_guard.h"

#include <algorithm>
#include <array>

#include "host/files/name_folding.h"

namespace qm {

namespace {

std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

DatabaseGuard::Identity IdentityOf(const struct stat& status) {
  return {status.st_dev, status.st_ino};
}

std::string Joined(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// Enough of a file's start to see "0 HEAD" behind a byte order mark and blank lines.
constexpr size_t kStartLooked = 512;

// Whether path is at or under directory (both absolute and spelt alike).
bool IsAtOrUnder(const std::string& path, const std::string& directory) {
  if (directory == "/") return true;
  return path.size() >= directory.size() && path.compare(0, directory.size(), directory) == 0 &&
         (path.size() == directory.size() || path[directory.size()] == '/');
}

// A mount table's field with its octal escapes (\040 for a space) undone.
std::string Unescaped(std::string_view field) {
  std::string text;
  for (size_t at = 0; at < field.size(); ++at) {
    const auto octal = [&](size_t i) { return field[i] >= '0' && field[i] <= '7'; };
    if (field[at] == '\\' && at + 3 < field.size() && octal(at + 1) && octal(at + 2) &&
        octal(at + 3)) {
      text += static_cast<char>((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 +
                                (field[at + 3] - '0'));
      at += 3;
    } else {
      text += field[at];
    }
  }
  return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at = 0; at <= text.size(); ++at) {
    if (at == text.size() || (text[at] == separator && (at == 0 || text[at - 1] != '\\'))) {
      parts.push_back(text.substr(start, at - start));
      start = at + 1;
    }
  }
  return parts;
}

struct Overlay {
  std::string mountPoint;
  std::vector<std::string> layers;  // lower, upper and work directories
};

// The overlays of /proc/self/mountinfo: "ID PARENT DEV ROOT MOUNTPOINT OPTIONS ... - overlay
// SOURCE lowerdir=A:B,upperdir=U,workdir=W,...".
std::vector<Overlay> Overlays(FileLookup& lookup) {
  std::string table;
  std::vector<Overlay> overlays;
  if (!lookup.ReadStart("/proc/self/mountinfo", table, 1 << 22)) return overlays;
  for (const std::string_view line : Split(table, '\n')) {
    const std::vector<std::string_view> fields = Split(line, ' ');
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4 ||
        dash[1] != "overlay") {
      continue;
    }
    Overlay overlay{Unescaped(fields[4]), {}};
    for (const std::string_view option : Split(dash[3], ',')) {
      for (const std::string_view key : {"lowerdir=", "upperdir=", "workdir="}) {
        if (option.substr(0, key.size()) != key) continue;
        for (const std::string_view layer : Split(option.substr(key.size()), ':')) {
          if (!layer.empty()) overlay.layers.push_back(Unescaped(layer));
        }
      }
    }
    overlays.push_back(std::move(overlay));
  }
  return overlays;
}

class RefusalCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "output guard"; }
  std::string message(int value) const override {
    const std::string_view reason = RefusalReason(static_cast<Refusal>(value));
    return reason.empty() ? "it is a file of the database being read" : std::string(reason);
  }
  std::error_condition default_error_condition(int) const noexcept override {
    return std::errc::permission_denied;
  }
};

const RefusalCategory& TheRefusalCategory() {
  static const RefusalCategory category;
  return category;
}

}  // namespace

std::string_view RefusalReason(Refusal refusal) {
  switch (refusal) {
    case Refusal::kGedcomFile:
      return "it is a GEDCOM file";
    case Refusal::kPafDatabaseFile:
      return "it is a file of a PAF database";
    case Refusal::kOverlayLayer:
      return "it is in a layer of an overlay that shows the database being read";
    case Refusal::kNone:
    case Refusal::kProtected:
      break;
  }
  return {};
}

std::error_code RefusalError(Refusal refusal) {
  return {static_cast<int>(refusal), TheRefusalCategory()};
}

Refusal RefusalOf(std::error_code error) {
  return error.category() == TheRefusalCategory() ? static_cast<Refusal>(error.value())
                                                  : Refusal::kNone;
}

bool BeginsAsGedcom(std::string_view bytes) {
  // UTF-16 of either order, with or without its mark: every other byte is zero.
  std::string narrow;
  const bool littleEndian = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                                  (bytes[0] != 0 && bytes[1] == 0));
  const bool bigEndian = bytes.size() >= 2 && ((bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                                               (bytes[0] == 0 && bytes[1] != 0));
  if (littleEndian || bigEndian) {
    for (size_t at = littleEndian ? 0 : 1; at < bytes.size(); at += 2) narrow += bytes[at];
    if (narrow.size() > 0 && (narrow[0] == '\xFF' || narrow[0] == '\xFE')) narrow.erase(0, 1);
    bytes = narrow;
  } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
  }
  size_t at = bytes.find_first_not_of(" \t\r\n");
  if (at == std::string_view::npos || bytes[at] != '0') return false;
  const size_t tag = bytes.find_first_not_of(" \t", at + 1);
  if (tag == at + 1 || tag == std::string_view::npos) return false;
  std::string head(bytes.substr(tag, 4));
  for (char& c : head) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  const size_t after = tag + 4;
  return head == "HEAD" && (after >= bytes.size() || bytes[after] == ' ' || bytes[after] == '\r' ||
                            bytes[after] == '\n' || bytes[after] == '\t');
}

bool IsPafDatabaseFileName(std::string_view name) {
  constexpr std::array<std::string_view, 3> kNames = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"};
  return std::any_of(kNames.begin(), kNames.end(),
                     [&](std::string_view database) { return SameNameWhenFolded(name, database); });
}

void DatabaseGuard::ProtectIdentity(Identity identity) {
  if (!IsProtected(identity)) identities_.push_back(identity);
}

bool DatabaseGuard::IsProtected(Identity identity) const {
  return std::find(identities_.begin(), identities_.end(), identity) != identities_.end();
}

void DatabaseGuard::Protect(const std::string& path) {
  struct stat status {};
  if (lookup_->Stat(path, status)) ProtectIdentity(IdentityOf(status));
  // The name where it stands, and, when it is a link, the file it leads to under that file's
  // own name.
  auto [directory, name] = SplitPath(path);
  const std::string resolvedDirectory = ResolveAsDos(*lookup_, directory);
  std::vector<std::pair<std::string, std::string>> places = {{resolvedDirectory, name}};
  const std::string target = ResolveAsDos(*lookup_, Joined(resolvedDirectory, name));
  if (SplitPath(target) != places.front()) places.push_back(SplitPath(target));
  for (const auto& place : places) {
    const std::string& where = place.first;
    const std::string& file = place.second;
    const bool known = std::any_of(names_.begin(), names_.end(), [&](const ProtectedName& each) {
      return each.directory == where && SameNameWhenFolded(each.name, file);
    });
    if (known) continue;
    Identity directoryIdentity{};
    if (lookup_->Stat(where, status)) directoryIdentity = IdentityOf(status);
    names_.push_back({where, directoryIdentity, file});
  }
}

bool DatabaseGuard::IsProtectedName(const std::string& spelledDirectory,
                                    const struct stat* directoryStatus,
                                    const std::string& name) const {
  return std::any_of(names_.begin(), names_.end(), [&](const ProtectedName& each) {
    if (!SameNameWhenFolded(each.name, name)) return false;
    return each.directory == spelledDirectory ||
           (directoryStatus != nullptr && each.directoryIdentity == IdentityOf(*directoryStatus));
  });
}

bool DatabaseGuard::IsProtectedFileNow(const struct stat& status) {
  if (IsProtected(IdentityOf(status))) return true;
  return std::any_of(names_.begin(), names_.end(), [&](const ProtectedName& each) {
    struct stat now {};
    return lookup_->Stat(Joined(each.directory, each.name), now) &&
           IdentityOf(now) == IdentityOf(status);
  });
}

// A file that is there: protected by what it is, or a family database by what it holds.
Refusal DatabaseGuard::RefusesFile(const std::string& path) {
  struct stat status {};
  if (!lookup_->Stat(path, status)) return Refusal::kNone;
  if (IsProtectedFileNow(status)) return Refusal::kProtected;
  std::string start;
  if (S_ISREG(status.st_mode) && lookup_->ReadStart(path, start, kStartLooked) &&
      BeginsAsGedcom(start)) {
    return Refusal::kGedcomFile;
  }
  return Refusal::kNone;
}

bool DatabaseGuard::InLayerOfOverlayShowingProtected(const std::string& spelledDirectory) {
  if (names_.empty()) return false;
  for (const Overlay& overlay : Overlays(*lookup_)) {
    const bool showsProtected = std::any_of(
        names_.begin(), names_.end(),
        [&](const ProtectedName& each) { return IsAtOrUnder(each.directory, overlay.mountPoint); });
    if (!showsProtected) continue;
    for (const std::string& layer : overlay.layers) {
      if (IsAtOrUnder(spelledDirectory, ResolveAsDos(*lookup_, layer))) return true;
    }
  }
  return false;
}

Refusal DatabaseGuard::RefusesAt(const std::string& lookupDirectory,
                                 const std::string& spelledDirectory, const std::string& name) {
  struct stat directoryStatus {};
  const bool directoryFound = lookup_->Stat(lookupDirectory, directoryStatus);
  if (IsProtectedName(spelledDirectory, directoryFound ? &directoryStatus : nullptr, name)) {
    return Refusal::kProtected;
  }
  // The file under the name itself, then each listed one that a folding volume takes it for.
  Refusal found = RefusesFile(Joined(lookupDirectory, name));
  std::vector<std::string> listed;
  if (found == Refusal::kNone && lookup_->ListNames(lookupDirectory, listed)) {
    for (const std::string& each : listed) {
      if (each != name && !SameNameWhenFolded(each, name)) continue;
      if (IsProtectedName(spelledDirectory, directoryFound ? &directoryStatus : nullptr, each)) {
        return Refusal::kProtected;
      }
      found = RefusesFile(Joined(lookupDirectory, each));
      if (found == Refusal::kNone && IsPafDatabaseFileName(each)) {
        found = Refusal::kPafDatabaseFile;
      }
      if (found != Refusal::kNone) break;
    }
  }
  if (found != Refusal::kNone) return found;
  if (InLayerOfOverlayShowingProtected(spelledDirectory)) return Refusal::kOverlayLayer;
  return Refusal::kNone;
}

Refusal DatabaseGuard::Refuses(const std::string& path) {
  const auto [directory, name] = SplitPath(ResolveAsDos(*lookup_, path));
  return RefusesAt(directory, directory, name);
}

Refusal DatabaseGuard::RefusesEntry(int directory, const std::string& directoryPath,
                                    const std::string& name) {
  const std::string held = "/proc/self/fd/" + std::to_string(directory);
  std::string reached;
  if (directory < 0 || !lookup_->ReadLink(held, reached) || reached.empty() ||
      reached.front() != '/') {
    // No /proc: the directory by its path.
    const std::string spelled = ResolveAsDos(*lookup_, directoryPath);
    return RefusesAt(spelled, spelled, name);
  }
  // Looked at through the directory held, which is the one the rename goes into; its names
  // compared as it is spelt now.
  return RefusesAt(held, ResolveAsDos(*lookup_, reached), name);
}

Refusal DatabaseGuard::RefusesOpenFile(int descriptor) {
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  struct stat status {};
  const bool found = lookup_->DescriptorStat(descriptor, status);
  if (found && IsProtectedFileNow(status)) return Refusal::kProtected;
  std::string reached;
  if (lookup_->ReadLink(self, reached) && !reached.empty() && reached.front() == '/') {
    const auto [directory, name] = SplitPath(ResolveAsDos(*lookup_, reached));
    struct stat directoryStatus {};
    const bool directoryFound = lookup_->Stat(directory, directoryStatus);
    if (IsProtectedName(directory, directoryFound ? &directoryStatus : nullptr, name)) {
      return Refusal::kProtected;
    }
  }  // else a pipe, a socket, or no /proc
  std::string start;
  if (found && S_ISREG(status.st_mode) && lookup_->ReadStart(self, start, kStartLooked) &&
      BeginsAsGedcom(start)) {
    return Refusal::kGedcomFile;
  }
  return Refusal::kNone;
}

}  // namespace qm
