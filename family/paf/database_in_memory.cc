// Reading the three files once through the DOS file services over the host's files, then
// serving them from memory.
#include "family/paf/database_in_memory.h"

#include <array>
#include <limits>
#include <string_view>
#include <vector>

#include "host/files/memory_file_system.h"
#include "host/files/read_only_file_system.h"
#include "lists/selection.h"
#include "paf/record_files.h"
#include "platform/host.h"

namespace qm {

namespace {

struct DatabaseFile {
  std::string_view name;
  size_t reachable;  // the bytes any record number can reach
  DosFiles::Missing missing;
};

// The records of numbers 0 to last: each number n addresses record n + 1.
constexpr size_t RecordsUpTo(size_t last, int recordLength) {
  return (last + 1) * static_cast<size_t>(recordLength);
}

// RINs reach 32,767 (a spouse's signed word), MRINs 16,383 (the largest list), name pointers
// 65,535 (an unsigned word).
constexpr std::array<DatabaseFile, 3> kFiles = {{
    {"INDIV2.DAT", RecordsUpTo(std::numeric_limits<int16_t>::max(), kIndividualRecordLength),
     DosFiles::Missing::Fails},
    {"MARR2.DAT", RecordsUpTo(kMaxListRecords, kMarriageRecordLength),
     DosFiles::Missing::ReadsEmpty},
    {"NAME2.DAT", RecordsUpTo(std::numeric_limits<uint16_t>::max(), kNameRecordLength),
     DosFiles::Missing::ReadsEmpty},
}};

constexpr size_t kChunk = size_t{1} << 18;

std::vector<uint8_t> ReadWhole(DosFiles& files, const DatabaseFile& file) {
  const std::string path = std::string("C:\\") + std::string(file.name);
  std::vector<uint8_t> bytes;
  bytes.reserve(file.reachable);  // address space only: the pages beyond the file stay untouched
  while (bytes.size() < file.reachable) {
    const size_t start = bytes.size();
    bytes.resize(std::min(start + kChunk, file.reachable));
    const size_t got = files.ReadAt(path, static_cast<int64_t>(start),
                                    std::span<uint8_t>(bytes).subspan(start), file.missing);
    bytes.resize(start + got);
    if (start + got < std::min(start + kChunk, file.reachable)) break;
  }
  return bytes;
}

}  // namespace

struct DatabaseInMemory::Parts {
  IdleHost host;
  MemoryFileSystem memory{"/database"};
  DosFiles files{memory, host};
};

DatabaseInMemory::DatabaseInMemory(HostFileSystem& hostFiles, const std::string& directory)
    : parts_(std::make_unique<Parts>()) {
  {
    ReadOnlyFileSystem readOnly(hostFiles);
    IdleHost host;
    DosFiles disk(readOnly, host);
    disk.MapDrive('C', directory, "\\");
    disk.SetCurrentDrive('C');
    for (const DatabaseFile& file : kFiles) {
      parts_->memory.Put(std::string(file.name), ReadWhole(disk, file));
    }
  }
  parts_->files.MapDrive('C', parts_->memory.root(), "\\");
  parts_->files.SetCurrentDrive('C');
}

DatabaseInMemory::~DatabaseInMemory() = default;

DosFiles& DatabaseInMemory::files() { return parts_->files; }

}  // namespace qm
