// Loading the printing module with dlopen(3), once, after checking that the file is whole.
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
  void*& module = loaded.handle;
  std::string& loadFailure = loaded.failure;
  if (module == nullptr && loadFailure.empty()) {
    const std::string path = ProgramFile(moduleName, ProgramFileUse::kLoad, loadFailure);
    std::string damage;
    if (!path.empty() && !IsWholeElfFile(path, damage)) {
      loadFailure = "cannot load " + path + ": " + damage;
    } else if (!path.empty()) {
      module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) loadFailure = ::dlerror();
    }
  }
  if (module == nullptr) {
    error = loadFailure;
    return nullptr;
  }
  void* entry = ::dlsym(module, name);
  if (entry == nullptr) error = ::dlerror();
  return entry;
}

}  // namespace qm
