// The interactive program's report file of a list, made on a headless machine: what the
// commands' tests compare their exports with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qm::testing {

// The report file of listKind (lists/list_settings.h) for the database in directory, counted
// from currentYear, as the program writes it: code page 437, CR LF line ends.
std::string InteractiveReportFile(const std::filesystem::path& directory, int16_t listKind,
                                  int16_t currentYear);

}  // namespace qm::testing
