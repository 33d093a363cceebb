// Record reads of the three PAF files: one DOS read per record, decoded field by field in file
// order. The header's count is read as text by paf/basic_number.
#include "paf/record_files.h"

#include <algorithm>
#include <initializer_list>
#include <span>

#include "paf/basic_number.h"
#include "platform/run_error.h"

namespace qm {

namespace {

constexpr std::string_view kIndividualFile = "INDIV2.DAT";
constexpr std::string_view kMarriageFile = "MARR2.DAT";
constexpr std::string_view kNameFile = "NAME2.DAT";

// A database without INDIV2.DAT is no database; one may lack MARR2.DAT or NAME2.DAT, which then
// read as empty files: no marriages, no names.
DosFiles::Missing WhenMissing(std::string_view fileName) {
  return fileName == kIndividualFile ? DosFiles::Missing::Fails : DosFiles::Missing::ReadsEmpty;
}

// The file's DOS path, formed in a string kept between reads (valid until the next call): a
// list reads thousands of records and would otherwise make a string for each.
std::string_view FilePath(std::string_view databasePath, std::string_view fileName) {
  thread_local std::string path;
  path.assign(databasePath).append(fileName);
  return path;
}

// Record `index` (from 0) of a file of Length-byte records, zeros past the end of the file.
template <size_t Length>
std::array<uint8_t, Length> ReadRecord(DosFiles& files, std::string_view databasePath,
                                       std::string_view fileName, int64_t index) {
  std::array<uint8_t, Length> bytes{};
  size_t got = files.ReadAt(FilePath(databasePath, fileName), index * static_cast<int64_t>(Length),
                            bytes, WhenMissing(fileName));
  std::fill(bytes.begin() + static_cast<long>(std::min(got, Length)), bytes.end(), 0);
  return bytes;
}

// Takes the fields of a record one after the other, in file order, stepping over those no list
// reads.
class FieldReader {
 public:
  explicit FieldReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint16_t UnsignedWord() {
    auto value = static_cast<uint16_t>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return value;
  }
  int16_t Word() { return static_cast<int16_t>(UnsignedWord()); }
  char Byte() { return static_cast<char>(bytes_[at_++]); }
  void Skip(size_t count) { at_ += count; }
  void Date(PafDate& date) {
    for (uint8_t& byte : date) byte = bytes_[at_++];
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

void CheckRecordNumber(int32_t number) {
  if (number < 0) throw RunError("Bad record number");
}

}  // namespace

int32_t ReadRecordCount(DosFiles& files, std::string_view databasePath, std::string_view fileName) {
  std::array<uint8_t, kHeaderLength> header{};
  size_t got = files.ReadAt(FilePath(databasePath, fileName), 0, header, WhenMissing(fileName));
  got = std::min(got, header.size());
  if (got <= 1) return 0;
  return ReadBasicNumber(
      std::span<const uint8_t>(header).subspan(1, std::min<size_t>(got - 1, 10)));
}

void ProtectDatabaseFiles(DosFiles& files, std::string_view databasePath) {
  for (std::string_view fileName : {kIndividualFile, kMarriageFile, kNameFile}) {
    files.ProtectFromOutput(FilePath(databasePath, fileName));
  }
}

IndividualRecord ReadIndividual(DosFiles& files, std::string_view databasePath, int32_t rin) {
  CheckRecordNumber(rin);
  auto bytes = ReadRecord<kIndividualRecordLength>(files, databasePath, kIndividualFile, rin);
  FieldReader field(bytes);
  IndividualRecord record;
  for (uint16_t& pointer : record.namePointers) pointer = field.UnsignedWord();
  field.Skip(2);
  record.mark = field.Byte();
  field.Date(record.birthDate);
  field.Skip(20);
  field.Date(record.deathDate);
  return record;
}

MarriageRecord ReadMarriage(DosFiles& files, std::string_view databasePath, int32_t mrin) {
  CheckRecordNumber(mrin);
  auto bytes = ReadRecord<kMarriageRecordLength>(files, databasePath, kMarriageFile, mrin);
  FieldReader field(bytes);
  MarriageRecord record;
  record.firstSpouseRin = field.Word();
  record.secondSpouseRin = field.Word();
  field.Skip(2);
  field.Date(record.marriageDate);
  field.Skip(17);
  record.mark = field.Byte();
  return record;
}

std::string ReadNameText(DosFiles& files, std::string_view databasePath, uint16_t namePointer) {
  auto bytes = ReadRecord<kNameRecordLength>(files, databasePath, kNameFile, namePointer);
  // The text is offsets 2-18; offsets 19-20 are the right link, never part of a name.
  constexpr size_t kTextStart = 2;
  constexpr size_t kTextEnd = kTextStart + 17;
  auto end = std::find(bytes.begin() + kTextStart, bytes.begin() + kTextEnd, 0);
  return std::string(bytes.begin() + kTextStart, end);
}

}  // namespace qm
