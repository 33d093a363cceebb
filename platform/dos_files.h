// DOS file services over the host's files. Drive letters map to host directories; a DOS path
// ("C:\PAF\DATA\INDIV2.DAT", "paf/indiv2.dat", "A:NAME2.DAT") is resolved against the drive's
// current directory, with "\" and "/" both separating, and each component found without regard
// to letter case (an exact match first). Failures throw RunError with the DOS run-time message
// ("Path not found", "File not found", "Permission denied", "Disk full", "Disk not ready",
// "Bad file name", "Path/File access error", "Device I/O error", ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace qm {

class HostFileSystem;  // platform/host_file_system.h

class DosFiles {
 public:
  using Handle = int;

  DosFiles(HostFileSystem& hostFiles, Host& host);
  ~DosFiles();

  // Maps a drive letter to a host directory. currentDirectory is the drive's current directory
  // as a DOS path below that root ("\" for the root itself, "\home\ann\paf" for a subdirectory).
  void MapDrive(char drive, std::string hostRoot, std::string currentDirectory = "\\");
  void SetCurrentDrive(char drive);

  // Record access: opens the file for reading (a missing file in an existing directory is
  // created empty first), reads up to buffer.size() bytes from offset, closes the file again.
  // Returns the number of bytes read; the caller treats the rest as zero bytes.
  size_t ReadAt(std::string_view path, int64_t offset, std::span<uint8_t> buffer);

  // Output files: created, or replaced and emptied when they exist.
  Handle CreateOutput(std::string_view path);
  // The file at path (a database file), when it exists, is never replaced by an output file,
  // whatever name, letter case or link leads to it: CreateOutput fails with "Permission denied".
  // The host's file system may keep the record files it has read so too.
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
  struct State;
  HostFileSystem& hostFiles_;
  Host& host_;
  State* state_;
};

}  // namespace qm
