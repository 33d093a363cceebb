// Loading a printing module with dlopen(3), once, after checking that its file is whole.
#include "app/loaded_printing_module.h"

#include <dlfcn.h>

#include <functional>
#include <map>

#include "app/module_file.h"
#include "app/program_files.h"

namespace qm {

namespace {

// A module once loaded, or why it could not be.
struct LoadedModule {
  void* handle = nullptr;
  std::string failure;
};

}  // namespace

void* PrintingModuleEntry(const char* moduleName, const char* name, std::string& error) {
  static std::map<std::string, LoadedModule, std::less<>> modules;
  LoadedModule& loaded = modules[moduleName];
  if (loaded.handle == nullptr && loaded.failure.empty()) {
    const std::string path = ProgramFile(moduleName, ProgramFileUse::kLoad, loaded.failure);
    std::string damage;
    if (!path.empty() && !IsWholeElfFile(path, damage)) {
      loaded.failure = "cannot load " + path + ": " + damage;
    } else if (!path.empty()) {
      loaded.handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (loaded.handle == nullptr) loaded.failure = ::dlerror();
    }
  }
  if (loaded.handle == nullptr) {
    error = loaded.failure;
    return nullptr;
  }
  void* entry = ::dlsym(loaded.handle, name);
  if (entry == nullptr) error = ::dlerror();
  return entry;
}

}  // namespace qm
