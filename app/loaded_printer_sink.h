// The printer sinks of host/printer/ bring the printing and drawing libraries (CUPS with its
// TLS and Kerberos, cairo, fontconfig, qpdf) with them, which take longer to load than the rest of
// the interactive program and are needed only by a run that prints. So they live in a module of
// their own, quillmark-printing.so in the program's directory (app/printing_module.cc), which
// this sink loads when the program first prints and then passes everything on to. A module that
// cannot be loaded (a library missing) is "Device unavailable" to the program, as a printer that
// cannot be reached is, with why as the failure's detail (and LoadFailure()), for main() to
// write once the terminal is given back.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/output_guard.h"
#include "platform/printer_port.h"

namespace qm {

class LoadedPrinterSink final : public PrinterSink {
 public:
  // As MakePrinterSink (host/printer/printer_sinks.h) takes them; nothing is loaded yet.
  LoadedPrinterSink(std::string setting, bool raw, Host* host, OutputGuard* guard)
      : setting_(std::move(setting)), raw_(raw), host_(host), guard_(guard) {}
  ~LoadedPrinterSink() override;

  void Write(std::string_view bytes) override { Sink().Write(bytes); }
  void EndJob() override { Sink().EndJob(); }
  void AbandonJob() noexcept override {
    if (sink_) sink_->AbandonJob();
  }
  void EndRun() override {
    if (sink_) sink_->EndRun();  // nothing printed, nothing to finish
  }

  // Why the module could not be loaded: "" when it was, or was never needed.
  const std::string& LoadFailure() const { return loadFailure_; }

  // Removes the module's files not yet complete (a PDF file's new file, where it has a name),
  // for a handler of a signal that ends the program: the module keeps its own list of them
  // (host/common/replacing_file.h). Async-signal-safe; nothing before the module is loaded.
  static void RemoveUnfinishedFiles() noexcept;

  // The module's one entry point: a new sink, as MakePrinterSink makes it.
  using MakeSink = PrinterSink* (*)(const char* setting, bool raw, Host* host, OutputGuard* guard);
  static constexpr const char* kModule = "quillmark-printing.so";
  static constexpr const char* kEntryPoint = "QuillmarkMakePrinterSink";
  // And the module's RemoveUnfinishedFiles.
  using RemoveFiles = void (*)() noexcept;
  static constexpr const char* kRemoveFilesEntryPoint = "QuillmarkRemoveUnfinishedFiles";

 private:
  PrinterSink& Sink();

  std::string setting_;
  bool raw_;
  Host* host_;
  OutputGuard* guard_;
  void* module_ = nullptr;
  std::unique_ptr<PrinterSink> sink_;
  std::string loadFailure_;
};

}  // namespace qm
