// The three record files of a PAF 2.x database directory: INDIV2.DAT (individuals), MARR2.DAT
// (marriages) and NAME2.DAT (name parts). Nothing here writes to them or keeps them open: every
// read opens its file, reads one record and closes it again.
//
// Each file is a sequence of fixed-length records; record k (from 1) lies at offsets
// (k - 1) x length to k x length - 1. Record 1 is not a data record: RIN r is record r + 1 of
// INDIV2.DAT (offset r x 92), MRIN m record m + 1 of MARR2.DAT (offset m x 28), name pointer p
// record p + 1 of NAME2.DAT (offset p x 21). Bytes past the end of a file read as zeros. A word
// is 2 bytes, little-endian, signed; a text field is held byte for byte; a date is a 4-byte
// PafDate (paf/packed_dates.h).
//
// Header, record 1 of INDIV2.DAT and MARR2.DAT (only bytes 1-21 are read):
//   offset  0      1 byte   unused
//   offset  1-10  10 bytes  number of data records, as decimal text
//   offset 11-20  10 bytes  unused
//
// (The full byte-by-byte layouts of the three records are written out beside each struct.)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "paf/packed_dates.h"
#include "platform/machine.h"

namespace qm {

// INDIV2.DAT, 92 bytes a record.
struct IndividualRecord {
  std::array<int16_t, 5> namePointers{};  // 0: surname, 1-3: given names, 4: unused
  char mark = 0;                          // "D" keeps the individual out of the birthday lists
  PafDate birthDate{};
  // (the remaining fields, in file order, are laid out by the implementation)
  PafDate deathDate{};
};

// MARR2.DAT, 28 bytes a record.
struct MarriageRecord {
  int16_t firstSpouseRin = 0;
  int16_t secondSpouseRin = 0;
  PafDate marriageDate{};
  char mark = 0;
};

// The record count in bytes 2-11 of the file's header.
int32_t ReadRecordCount(Machine& machine, std::string_view databasePath,
                        std::string_view fileName);
IndividualRecord ReadIndividual(Machine& machine, std::string_view databasePath, int32_t rin);
MarriageRecord ReadMarriage(Machine& machine, std::string_view databasePath, int32_t mrin);
// The name text (0-18 characters) of a name pointer.
std::string ReadNameText(Machine& machine, std::string_view databasePath, int16_t namePointer);

}  // namespace qm
