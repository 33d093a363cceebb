// DOS file services over the host's files: record reads, output files and find-first. Drive
// letters map to host directories; a DOS path ("C:\PAF\DATA\INDIV2.DAT", "paf/indiv2.dat",
// "A:NAME2.DAT") names a host file as platform/dos_paths.h says: against the drive's current
// directory, "\" and "/" both separating, each name found without regard to letter case (an
// exact match first). Failures throw RunError with the DOS run-time message
// ("Path not found", "File not found", "Permission denied", "Disk full", "Disk not ready",
// "Bad file name", "Path/File access error", "Device I/O error", ...) and, as its detail, the
// message with the DOS path as the program gave it: the file, or for "Path not found" the
// directory it is in ("Path not found: C:\FAMILY\PAF").
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_paths.h"
#include "platform/host.h"
#include "platform/host_file_system.h"

namespace qm {

class DosFiles {
 public:
  using Handle = int;

  DosFiles(HostFileSystem& hostFiles, Host& host);
  // Closes every output file still open.
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // Maps a drive letter to a host directory. currentDirectory is the drive's current directory
  // as a DOS path below that root ("\" for the root itself, "\home\ann\paf" for a
  // subdirectory). A letter outside A to Z throws "Bad file name", here and in SetCurrentDrive.
  void MapDrive(char drive, std::string hostRoot, std::string_view currentDirectory = "\\");
  void SetCurrentDrive(char drive);

  // What a record read makes of a file that is in none of the directory's letter cases.
  enum class Missing {
    Fails,       // "File not found"
    ReadsEmpty,  // read as an empty file: no bytes
  };

  // Record access: opens the file for reading, reads up to buffer.size() bytes from offset,
  // closes the file again. Returns the number of bytes read; the caller treats the rest as zero
  // bytes. Nothing is ever created: a missing directory is "Path not found" either way.
  size_t ReadAt(std::string_view path, int64_t offset, std::span<uint8_t> buffer,
                Missing missing = Missing::Fails);

  // Output files: created, or replaced and emptied when they exist.
  Handle CreateOutput(std::string_view path);
  // The file at path (a database file) is never replaced by an output file, whatever name,
  // letter case or link leads to it, and when it is missing no output file takes its name in
  // any letter case: CreateOutput fails with "Permission denied". The host's file system may
  // keep the record files it has read so too.
  void ProtectFromOutput(std::string_view path);
  void Write(Handle handle, std::string_view bytes);
  void Close(Handle handle);
  // Closes every output file still open (program end). Never throws.
  void CloseAll() noexcept;

  // DOS find-first: true when an entry matches the pattern (wildcards * and ?). Attribute
  // 0x10 admits directories; hidden entries never match. A bad name or a missing directory is
  // simply no match.
  bool FindFirst(std::string_view pattern, uint16_t attributes);

 private:
  // An open output file, and the path it was created by, which its failures name.
  struct Output {
    HostFileSystem::Handle handle;
    std::string path;
  };

  // Opens a record file whose name as asked was not found.
  std::error_code OpenFoundForReading(std::string_view path, HostFileSystem::Handle& handle);
  // The open output file; "Bad file number" for a handle that is none.
  std::vector<Output>::iterator FindOutput(Handle handle);

  HostFileSystem& hostFiles_;
  Host& host_;
  DosPaths paths_;
  std::vector<Output> outputs_;
  std::vector<HostFileSystem::DirectoryEntry> entries_;  // FindFirst's listing, reused
};

}  // namespace qm
