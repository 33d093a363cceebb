// The three record files of a PAF 2.x database directory: INDIV2.DAT (individuals), MARR2.DAT
// (marriages) and NAME2.DAT (name parts). Nothing here writes to them, creates them or keeps them
// open: every read opens its file, reads one record and closes it again (the DOS file services
// do the opening). A missing INDIV2.DAT is "File not found"; a missing MARR2.DAT or NAME2.DAT
// reads as an empty file.
//
// Each file is a sequence of fixed-length records; record k (from 1) lies at offsets
// (k - 1) x length to k x length - 1. Record 1 is not a data record: RIN r is record r + 1 of
// INDIV2.DAT (offset r x 92), MRIN m record m + 1 of MARR2.DAT (offset m x 28), name pointer p
// record p + 1 of NAME2.DAT (offset p x 21). RIN 0, MRIN 0 and pointer 0 address record 1 like
// any other number. Bytes past the end of a file read as zeros, so a record wholly past the end
// is all zeros and a partial last record is completed with zeros. A word is 2 bytes,
// little-endian, signed (FF FF is -1), except that name pointers and name links are unsigned
// (FF FF is 65535): databases hold more than 32,767 names. A text field is held byte for byte,
// zero bytes included; a date is a 4-byte PafDate (paf/packed_dates.h).
//
// Header, record 1 of INDIV2.DAT and MARR2.DAT (only bytes 1-21 are read):
//   offset  0      1 byte   unused
//   offset  1-10  10 bytes  number of data records, as decimal text (see ReadRecordCount)
//   offset 11-20  10 bytes  unused
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "paf/packed_dates.h"
#include "platform/dos_files.h"

namespace qm {

inline constexpr int kIndividualRecordLength = 92;
inline constexpr int kMarriageRecordLength = 28;
inline constexpr int kNameRecordLength = 21;
inline constexpr int kHeaderLength = 21;

// INDIV2.DAT, 92 bytes a record. The record holds the fields the lists use; the others are
// skipped unread.
//   offset  0- 7  4 words    namePointers: 0 surname, 1-3 given names (unsigned)
//   offset  8- 9  1 word     unused name pointer
//   offset 10     1 byte     mark
//   offset 11-14  PafDate    birthDate
//   offset 15-34 20 bytes    unused
//   offset 35-38  PafDate    deathDate
//   offset 39-91 53 bytes    unused
struct IndividualRecord {
  std::array<uint16_t, 4> namePointers{};  // 0: surname, 1-3: given names
  char mark = 0;                           // "D" keeps the individual out of the birthday lists
  PafDate birthDate{};
  PafDate deathDate{};

  bool operator==(const IndividualRecord&) const = default;
};

// MARR2.DAT, 28 bytes a record.
//   offset  0- 1  1 word     firstSpouseRin (0: not recorded)
//   offset  2- 3  1 word     secondSpouseRin (0: not recorded)
//   offset  4- 5  2 bytes    unused
//   offset  6- 9  PafDate    marriageDate
//   offset 10-26 17 bytes    unused
//   offset 27     1 byte     mark ("D", " " and "N" matter to the anniversary lists)
struct MarriageRecord {
  int16_t firstSpouseRin = 0;
  int16_t secondSpouseRin = 0;
  PafDate marriageDate{};
  char mark = 0;

  bool operator==(const MarriageRecord&) const = default;
};

// NAME2.DAT, 21 bytes a record, one name part (a surname or one given name). The links make the
// records a binary search tree by name text compared without regard to case, rooted at name
// pointer 1; the program only ever reads records by pointer, so it reads the text alone.
//   offset  0- 1  1 word     left link: pointer of the names that sort before (0: none)
//   offset  2-18 17 bytes    name text, ended by a zero byte when shorter than 17
//   offset 19-20  1 word     right link: pointer of the names that sort after (0: none)

// The record count in bytes 2-11 of the file's header (as far as they exist), read as the
// era's BASIC reads a number from text (paf/basic_number.h): the nearest whole number, a count
// outside the 32-bit range throwing RunError("Overflow").
int32_t ReadRecordCount(DosFiles& files, std::string_view databasePath, std::string_view fileName);

// Keeps the database's three files from ever being replaced by a report file: the DOS file
// services refuse any output file that is one of them, by whatever name or link.
void ProtectDatabaseFiles(DosFiles& files, std::string_view databasePath);

// The records of RIN and MRIN (record number + 1, from databasePath + "INDIV2.DAT" or
// "MARR2.DAT"). A number below 0 throws RunError("Bad record number").
IndividualRecord ReadIndividual(DosFiles& files, std::string_view databasePath, int32_t rin);
MarriageRecord ReadMarriage(DosFiles& files, std::string_view databasePath, int32_t mrin);

// The name text (0-17 characters) of a name pointer (record pointer + 1 of NAME2.DAT, 1 to
// 65536): the bytes of the text field (offsets 2-18) up to its first zero byte, all 17 when it
// has none. The right link after it is never read as text, whatever its bytes.
std::string ReadNameText(DosFiles& files, std::string_view databasePath, uint16_t namePointer);

}  // namespace qm
