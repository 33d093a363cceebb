// The entries of one list, as CollectEntries makes them, SortEntries orders them and the report
// writer reads them: parallel signed 32-bit arrays, index 0 unused, entries at 1..entryCount.
// The key at index n belongs to the record number at index n. Callers outside the program (the
// commands) see the entries from 0 through keys() and records().
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qm {

struct ListEntries {
  std::vector<int32_t> entryKeys;
  std::vector<int32_t> entryRecords;
  int32_t entryCount = 0;

  // Entries 1..entryCount, from 0.
  std::span<const int32_t> keys() const { return Listed(entryKeys); }
  std::span<const int32_t> records() const { return Listed(entryRecords); }
  size_t size() const { return entryCount > 0 ? static_cast<size_t>(entryCount) : 0; }

 private:
  std::span<const int32_t> Listed(const std::vector<int32_t>& values) const {
    if (values.empty()) return {};
    return std::span<const int32_t>(values).subspan(1, size());
  }
};

}  // namespace qm
