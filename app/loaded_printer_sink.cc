// Loading the printing module with dlopen(3), once, on the first byte printed.
#include "app/loaded_printer_sink.h"

#include <dlfcn.h>

#include <atomic>

#include "app/program_files.h"
#include "platform/run_error.h"

namespace qm {

namespace {

// Set once the module is loaded, read by a signal handler.
std::atomic<LoadedPrinterSink::RemoveFiles> gRemoveModuleFiles{nullptr};

}  // namespace

void LoadedPrinterSink::RemoveUnfinishedFiles() noexcept {
  if (const RemoveFiles remove = gRemoveModuleFiles.load()) remove();
}

LoadedPrinterSink::~LoadedPrinterSink() {
  sink_.reset();  // its code is in the module, which stays loaded to the end of the program
}

PrinterSink& LoadedPrinterSink::Sink() {
  if (sink_) return *sink_;
  if (loadFailure_.empty()) {
    std::string error;
    const std::string path = ProgramFile(kModule, error);
    if (!path.empty()) module_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!path.empty() && module_ == nullptr) error = ::dlerror();
    MakeSink make = nullptr;
    if (module_ != nullptr) {
      make = reinterpret_cast<MakeSink>(::dlsym(module_, kEntryPoint));
      if (make == nullptr) error = ::dlerror();
      gRemoveModuleFiles.store(
          reinterpret_cast<RemoveFiles>(::dlsym(module_, kRemoveFilesEntryPoint)));
    }
    if (make != nullptr) sink_.reset(make(setting_.c_str(), raw_, host_, guard_));
    if (sink_) return *sink_;
    loadFailure_ = "cannot print: " + error;
  }
  throw RunError("Device unavailable", loadFailure_);
}

}  // namespace qm
