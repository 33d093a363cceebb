// A printer file replaced only once its document is complete. What is written goes to an
// unnamed file (O_TMPFILE) in the directory of the file the path leads to, through its links,
// and takes that file's name, its permissions too, only at Commit(): until then the earlier
// file stays as it was, and whatever ends the process (a full disk, a signal, a crash) leaves
// nothing behind, since an unnamed file goes with its last descriptor. Where the file system
// makes no unnamed files, a ".quillmark-XXXXXX" file beside it stands in, removed unless
// committed. Errors are errno values; their messages are the sink's.
#pragma once

#include <memory>
#include <string>

namespace qm {

class ReplacingFile {
 public:
  // Opens the new file for the one at path; on failure returns nullptr and sets error.
  static std::unique_ptr<ReplacingFile> Open(const std::string& path, int& error);
  ~ReplacingFile();  // drops the new file unless committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  int descriptor() const { return descriptor_; }
  // The path whose name the new file takes: the file at the end of the links.
  const std::string& target() const { return target_; }
  // Closes the new file and gives it the target's name; 0, or the errno of the failure.
  int Commit();

 private:
  ReplacingFile() = default;

  std::string target_;
  std::string namedPath_;  // the stand-in's name, when the file is not unnamed
  int descriptor_ = -1;
};

}  // namespace qm
