// The entries of one list, as CollectEntries makes them, SortEntries orders them and the report
// writer reads them: parallel signed 32-bit arrays, index 0 unused, entries at 1..entryCount.
// The key at index n belongs to the record number at index n.
#pragma once

#include <cstdint>
#include <vector>

namespace qm {

struct ListEntries {
  std::vector<int32_t> entryKeys;
  std::vector<int32_t> entryRecords;
  int32_t entryCount = 0;
};

}  // namespace qm
