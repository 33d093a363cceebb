// The locale directory beside the running executable, found through /proc/self/exe as the
// program's own files are (app/program_files.h).
#include "app/message_catalogs.h"

#include <filesystem>
#include <system_error>

#include "host/common/words.h"

namespace qm {

void UseProgramMessageCatalogs(const char* relativeDirectory) {
  std::error_code failure;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
  UseMessageCatalogs(failure
                         ? std::string(QUILLMARK_INSTALLED_LOCALE_DIRECTORY)
                         : (self.parent_path() / relativeDirectory).lexically_normal().string());
}

}  // namespace qm
