#include "paf/record_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/database_fixture.h"

namespace qm::testing {
namespace {

// A header record whose bytes 2-11 are countText (shorter text is padded with zero bytes).
std::string Header(std::string_view countText) {
  // The X at offset 0 is no part of the count: a reader starting there would meet a letter first
  // and get 0, as "abc42" does. countText may have at most 20 bytes, or the header outgrows its
  // 21.
  std::string header(kHeaderLength, '\0');
  header[0] = 'X';
  header.replace(1, countText.size(), countText);
  return header;
}

// A record of the given length whose byte at offset k is (first + k) mod 256.
std::string Counting(int length, int first) {
  std::string bytes;
  for (int k = 0; k < length; ++k) bytes.push_back(static_cast<char>((first + k) & 0xFF));
  return bytes;
}

using RecordFilesTest = DatabaseTest;

TEST_F(RecordFilesTest, CountIsReadAsBasicReadsANumber) {
  using namespace std::string_literals;
  struct Case {
    std::string text;  // bytes 2-11
    std::string expected;
  } cases[] = {
      {"        42", "42"},
      {"4 2", "42"},
      {"\0\0\0\0\0\0\0\0\0\0"s, "0"},
      {"\t42\r\n", "42"},
      {"42abc", "42"},
      {"42\0"
       "99"s,
       "42"},
      {"abc42", "0"},
      {"-", "0"},
      {".", "0"},
      {"E5", "0"},
      {"+12", "12"},
      {"- 7", "-7"},
      {"--7", "0"},
      {"1.5", "2"},
      {"2.5", "2"},  // a half goes to the even neighbour
      {"3.5", "4"},
      {"-2.5", "-2"},
      {"0.49999", "0"},
      {"1E3", "1000"},
      {"4.2e1", "42"},
      {"12D2", "1200"},
      {"1E", "1"},
      {"1E+ 2", "100"},
      {"15E-1", "2"},
      {"1E-99", "0"},
      {"0E999", "0"},
      {"1.2.3", "1"},
      {"2147483647", "2147483647"},
      {"-2147483648", "-214748364"},  // eleven characters: the eleventh is not read
      {"-214748E4", "-2147480000"},
      {"-2147484E3", "Overflow"},
      {"2147483648", "Overflow"},
      {"9999999999", "Overflow"},
      {"1E10", "Overflow"},
      {"1E99999", "Overflow"},
      {"-3E9", "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Only the first ten characters go into the file, so "-2147483648" is stored as "-214748364".
    Put("INDIV2.DAT", Header(c.text.substr(0, 10)) + Counting(92, 0));
    int32_t count = 0;
    std::string got =
        ErrorOf([&] { count = ReadRecordCount(machine().files, kDatabasePath, "INDIV2.DAT"); });
    // count is set only when nothing was thrown; otherwise the message itself is compared.
    EXPECT_EQ(got == "(no error)" ? std::to_string(count) : got, c.expected);
  }
}

// Offset 0 is skipped, so a count needs at least two bytes in the file: "X" gives 0 and "X4" gives
// 4.
TEST_F(RecordFilesTest, ShortHeaderIsReadAsFarAsItGoes) {
  struct Case {
    std::string file;
    int32_t expected;
  } cases[] = {
      {"", 0},
      {"X", 0},
      {"X4", 4},
      {"X42", 42},
      {"X       42", 42},
      {"X        4"
       "2",
       42},  // byte 11
      {"X         4"
       "2",
       4},  // byte 12 is not part of the count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Put("MARR2.DAT", c.file);
    EXPECT_EQ(ReadRecordCount(machine().files, kDatabasePath, "MARR2.DAT"), c.expected);
  }
}

TEST_F(RecordFilesTest, IndividualFieldsAreDecodedInFileOrder) {
  // Each byte equals its offset, so the birth date at offset 11 must read 11, 12, 13, 14.
  std::string record = Counting(92, 0);
  // The low byte comes first: 02 01 is 2 + 1 x 256 = 258. FF FF and 00 80 would come out negative
  // if pointers were signed. The fourth pointer keeps the counting bytes 06 07, hence 0x0706.
  record.replace(0, 6, Bytes({0x02, 0x01, 0xFF, 0xFF, 0x00, 0x80}));
  record[10] = 'D';
  // 21 + 71 bytes fill the 92 of the first record, which puts this one at offset 92, where RIN 1
  // lies.
  Put("INDIV2.DAT", Header("2") + std::string(71, '\0') + record);

  IndividualRecord individual = ReadIndividual(machine().files, kDatabasePath, 1);
  EXPECT_EQ(individual.namePointers, (std::array<uint16_t, 4>{258, 65535, 32768, 0x0706}));
  EXPECT_EQ(individual.mark, 'D');
  EXPECT_EQ(individual.birthDate, (PafDate{11, 12, 13, 14}));
  EXPECT_EQ(individual.deathDate, (PafDate{35, 36, 37, 38}));
}

TEST_F(RecordFilesTest, MarriageFieldsAreDecodedInFileOrder) {
  std::string record = Counting(28, 0);
  // The same bit patterns as for the name pointers, but RINs are signed words: FF FF is -1 and 00
  // 80 is -32768.
  record.replace(0, 4, Bytes({0xFF, 0xFF, 0x00, 0x80}));
  record[27] = 'N';
  Put("MARR2.DAT", Header("1") + std::string(7, '\0') + record);

  MarriageRecord marriage = ReadMarriage(machine().files, kDatabasePath, 1);
  EXPECT_EQ(marriage.firstSpouseRin, -1);
  EXPECT_EQ(marriage.secondSpouseRin, -32768);
  EXPECT_EQ(marriage.marriageDate, (PafDate{6, 7, 8, 9}));
  EXPECT_EQ(marriage.mark, 'N');
}

TEST_F(RecordFilesTest, RecordNumbersAddressRecordsFromTheHeaderOn) {
  // Header, RIN 1, and RIN 2 cut short after 10 bytes.
  Put("INDIV2.DAT", Counting(92, 100) + Counting(92, 1) + Counting(10, 50));

  // RIN 0 decodes the first record as if it were an individual: its death date, at offset 35,
  // starts with 100 + 35 = 135.
  IndividualRecord header = ReadIndividual(machine().files, kDatabasePath, 0);
  EXPECT_EQ(header.namePointers[0], 100 + 101 * 256);
  EXPECT_EQ(header.deathDate, (PafDate{135, 136, 137, 138}));
  EXPECT_EQ(ReadIndividual(machine().files, kDatabasePath, 1).namePointers[0], 1 + 2 * 256);

  // The ten bytes include the fourth pointer at offsets 6 and 7 (50 + 6 = 56) and stop just short
  // of the mark at offset 10, the first field completed with zeros.
  IndividualRecord partial = ReadIndividual(machine().files, kDatabasePath, 2);
  EXPECT_EQ(partial.namePointers[3], 56 + 57 * 256);
  EXPECT_EQ(partial.mark, 0);
  EXPECT_TRUE(IsEmptyDate(partial.birthDate));
  EXPECT_TRUE(IsEmptyDate(partial.deathDate));

  EXPECT_EQ(ReadIndividual(machine().files, kDatabasePath, 3), IndividualRecord{});
  // 2147483647 x 92 is far beyond 32 bits, so the offset has to be worked out in 64.
  EXPECT_EQ(ReadIndividual(machine().files, kDatabasePath, 2147483647), IndividualRecord{});
  EXPECT_EQ(ReadMarriage(machine().files, kDatabasePath, 5), MarriageRecord{});

  EXPECT_EQ(ErrorOf([&] { ReadIndividual(machine().files, kDatabasePath, -1); }),
            "Bad record number");
  // The smallest int32_t, written as a subtraction because 2147483648 does not fit an int. The
  // number is checked before the file is read, so this message needs no MARR2.DAT.
  EXPECT_EQ(ErrorOf([&] { ReadMarriage(machine().files, kDatabasePath, -2147483647 - 1); }),
            "Bad record number");
}

// A name record: leftLink, up to 17 text bytes (zero-padded), rightLink as two bytes.
std::string NameRecordBytes(std::string_view text, int right0 = 0, int right1 = 0) {
  std::string record = Bytes({0, 0}) + std::string(text);
  // 2 link bytes and 17 of text: a shorter text is padded and a longer one cut, so the record
  // always has 21 bytes.
  record.resize(19, '\0');
  return record + Bytes({right0, right1});
}

TEST_F(RecordFilesTest, NameTextRunsToTheFirstZeroByte) {
  const std::string seventeen = "Abcdefghijklmnopq";
  struct Case {
    const char* what;
    std::string record;
    std::string expected;
  } cases[] = {
      {"five letters", NameRecordBytes("Smith"), "Smith"},
      {"zero at byte 3", NameRecordBytes(""), ""},
      {"zero at byte 3, text after", NameRecordBytes(std::string("\0Hidden", 7)), ""},
      {"17 characters, no right link", NameRecordBytes(seventeen), seventeen},
      {"17 characters, byte 20 zero", NameRecordBytes(seventeen, 0, 'Z'), seventeen},
      {"17 characters, byte 21 zero", NameRecordBytes(seventeen, 'r', 0), seventeen},
      {"17 characters, both link bytes set", NameRecordBytes(seventeen, 'r', 's'), seventeen},
      {"16 characters, link bytes set", NameRecordBytes(seventeen.substr(0, 16), 'r', 's'),
       seventeen.substr(0, 16)},
      {"blanks and bytes kept",
       NameRecordBytes(" \x8E"
                       "bel "),
       " \x8E"
       "bel "},
  };
  std::string file = NameRecordBytes("Header");  // pointer 0
  for (const Case& c : cases) file += c.record;
  Put("NAME2.DAT", file);
  uint16_t pointer = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadNameText(machine().files, kDatabasePath, pointer++), c.expected);
  }
  EXPECT_EQ(ReadNameText(machine().files, kDatabasePath, 0), "Header");
  EXPECT_EQ(ReadNameText(machine().files, kDatabasePath, pointer), "");  // past the end
}

TEST_F(RecordFilesTest, NamePointersAboveTheSignedRangeReadTheirRecords) {
  // Large enough to hold pointer 65535 (offset 1376235) whole. Records that are not placed have an
  // empty text, so a pointer taken as signed could not return the expected name.
  std::string file(65537 * 21, '\0');
  auto place = [&](uint32_t pointer, std::string_view text) {
    file.replace(pointer * 21, 21, NameRecordBytes(text));
  };
  place(32766, "Below");
  place(32767, "Edge");
  place(32768, "Above");
  place(65535, "Last");
  Put("NAME2.DAT", file);
  struct Case {
    uint16_t pointer;
    const char* expected;
  } cases[] = {{32766, "Below"}, {32767, "Edge"}, {32768, "Above"}, {0xFFFF, "Last"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    EXPECT_EQ(ReadNameText(machine().files, kDatabasePath, c.pointer), c.expected);
  }
}

// Without INDIV2.DAT there is no database; without the other two there are no marriages and no
// names, read exactly as from empty files. Nothing is created.
TEST_F(RecordFilesTest, MissingFilesEndTheRunOrReadAsEmptyAndAreNotCreated) {
  EXPECT_EQ(ErrorOf([&] { ReadRecordCount(machine().files, kDatabasePath, "INDIV2.DAT"); }),
            "File not found");
  EXPECT_EQ(ErrorOf([&] { ReadIndividual(machine().files, kDatabasePath, 1); }), "File not found");
  EXPECT_EQ(ReadRecordCount(machine().files, kDatabasePath, "MARR2.DAT"), 0);
  EXPECT_EQ(ReadMarriage(machine().files, kDatabasePath, 1), MarriageRecord{});
  EXPECT_EQ(ReadNameText(machine().files, kDatabasePath, 1), "");
  // This must come before the Puts below, which create files themselves.
  EXPECT_TRUE(std::filesystem::is_empty(directory()));

  Put("MARR2.DAT", "");
  Put("NAME2.DAT", "");
  EXPECT_EQ(ReadRecordCount(machine().files, kDatabasePath, "MARR2.DAT"), 0);
  EXPECT_EQ(ReadMarriage(machine().files, kDatabasePath, 1), MarriageRecord{});
  EXPECT_EQ(ReadNameText(machine().files, kDatabasePath, 1), "");

  // A missing directory is an error even for NAME2.DAT, whose own absence is not.
  const std::string missing = "C:\\NOWHERE\\";
  EXPECT_EQ(ErrorOf([&] { ReadRecordCount(machine().files, missing, "INDIV2.DAT"); }),
            "Path not found");
  EXPECT_EQ(ErrorOf([&] { ReadIndividual(machine().files, missing, 1); }), "Path not found");
  EXPECT_EQ(ErrorOf([&] { ReadNameText(machine().files, missing, 1); }), "Path not found");
  EXPECT_FALSE(std::filesystem::exists(headless_.root() / "NOWHERE"));
}

TEST_F(RecordFilesTest, FileCutAtEveryLengthReadsAsZeroCompleted) {
  // The fillers 'h' and 'm' are not zero, so a cut in the first record can also show in RIN 0's
  // death date (offset 35) and MRIN 0's mark (offset 27).
  const std::string individuals =
      Header("       2") + std::string(71, 'h') + Counting(92, 7) + Counting(92, 200);
  const std::string marriages =
      Header("2") + std::string(7, 'm') + Counting(28, 3) + Counting(28, 90);
  const std::string names = NameRecordBytes("Zero") + NameRecordBytes("Abcdefghijklmnopq", 'x', 0) +
                            NameRecordBytes("Third");
  std::filesystem::create_directories(headless_.root() / "PADDED");
  const std::string padded = "C:\\PADDED\\";
  auto putPadded = [&](const std::string& name, std::string bytes, size_t length) {
    // Keeps the full length and zeroes what the cut removes. length must not exceed bytes.size(),
    // hence the std::min in the calls for the two shorter files.
    std::fill(bytes.begin() + static_cast<long>(length), bytes.end(), '\0');
    std::ofstream(headless_.root() / "PADDED" / name, std::ios::binary | std::ios::trunc) << bytes;
  };
  // <= takes in the uncut file of 276 bytes; marriages (84) and names (63) stay whole once length
  // passes their size.
  for (size_t length = 0; length <= individuals.size(); ++length) {
    SCOPED_TRACE(length);
    Put("INDIV2.DAT", individuals.substr(0, length));
    Put("MARR2.DAT", marriages.substr(0, std::min(length, marriages.size())));
    Put("NAME2.DAT", names.substr(0, std::min(length, names.size())));
    putPadded("INDIV2.DAT", individuals, length);
    putPadded("MARR2.DAT", marriages, std::min(length, marriages.size()));
    putPadded("NAME2.DAT", names, std::min(length, names.size()));
    for (const char* file : {"INDIV2.DAT", "MARR2.DAT"}) {
      EXPECT_EQ(ReadRecordCount(machine().files, kDatabasePath, file),
                ReadRecordCount(machine().files, padded, file));
    }
    // 0 reads the first record, 1 and 2 the data records, and 3 lies past the end at every length.
    for (int32_t number = 0; number <= 3; ++number) {
      EXPECT_EQ(ReadIndividual(machine().files, kDatabasePath, number),
                ReadIndividual(machine().files, padded, number));
      EXPECT_EQ(ReadMarriage(machine().files, kDatabasePath, number),
                ReadMarriage(machine().files, padded, number));
      EXPECT_EQ(ReadNameText(machine().files, kDatabasePath, static_cast<uint16_t>(number)),
                ReadNameText(machine().files, padded, static_cast<uint16_t>(number)));
    }
  }
}

}  // namespace
}  // namespace qm::testing
