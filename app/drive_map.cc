#include "app/drive_map.h"

#include <optional>
#include <string>

namespace qm {

namespace {

// A host directory below "/" as a DOS path of drive C: ("\home\ann"), each name in code page
// 437; nothing when a name has no code page 437 form.
std::optional<std::string> DosPathOf(const std::filesystem::path& directory) {
  std::string path;
  for (const std::filesystem::path& part : directory.relative_path()) {
    if (part.empty()) continue;
    const std::optional<std::string> name = Utf8NameToCp437(part.string());
    if (!name) return std::nullopt;
    path += "\\" + *name;
  }
  return path.empty() ? "\\" : path;
}

bool Mapped(const HostOptions& options, char drive) {
  for (const DriveMapping& mapping : options.drives) {
    if (mapping.drive == drive) return true;
  }
  return false;
}

}  // namespace

void MapDrives(const HostOptions& options, const std::filesystem::path& start, DosFiles& files,
               Utf8NamesFileSystem& names) {
  for (const DriveMapping& mapping : options.drives) {
    names.AddRoot(mapping.directory);
    files.MapDrive(mapping.drive, mapping.directory, "\\");
  }
  if (!start.empty() && !Mapped(options, 'A')) {
    names.AddRoot(start.string());
    files.MapDrive('A', start.string(), "\\");
  }
  if (!Mapped(options, 'C')) {
    const std::optional<std::string> current =
        start.empty() ? std::nullopt : DosPathOf(start.lexically_normal());
    files.MapDrive('C', "/", current.value_or("\\"));
  }
  files.SetCurrentDrive('C');
}

}  // namespace qm
