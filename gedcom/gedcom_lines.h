// The lines of a GEDCOM file, read in one pass through a buffer of the file's bytes.
//
// A line is
//
//   [blanks] level [blanks @xref@] blanks tag [blank value] terminator
//
// where level is 0-99 (digits), xref any text between two @, tag letters, digits and _, and
// value the rest of the line after the one blank that follows the tag. The terminator is CR,
// LF or CR LF, in any mix; the last line may have none. Blank lines, and a DOS end-of-file
// mark (Ctrl+Z), are passed over.
//
// A CONC or CONT line one level below another continues that line's value: CONC joins its
// value on, CONT after a line feed. Next() gives each line with its own value; Join() joins its
// continuations on for a caller that keeps the value, and the continuations of a line not joined
// are passed over.
//
// A line that cannot be read (no level, a level over 99 or more than one below the line
// before, no tag, an @ without its closing @, more than kLongestLine bytes) is a warning with
// its line number, and is skipped. The buffer holds only the line being split (and a block
// more): kLongestLine and a block bound it. The bytes may begin with a byte order mark; UTF-16 is
// turned into UTF-8 before the lines are split (gedcom_encoding.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/byte_source.h"
#include "gedcom/gedcom_encoding.h"
#include "gedcom/gedcom_limits.h"
#include "gedcom/gedcom_warnings.h"

namespace qm::gedcom {

struct GedcomLine {
  int level = 0;
  std::string_view xref;  // without its @s; empty when none
  std::string_view tag;
  std::string_view value;  // the bytes as in the file (UTF-8 after UTF-16), continuations joined
  int64_t lineNumber = 0;  // of its first line in the file, from 1
};

// Whether tag is name: a comparison of a few bytes, made for every line.
template <size_t N>
bool TagIs(std::string_view tag, const char (&name)[N]) {
  return tag.size() == N - 1 && std::memcmp(tag.data(), name, N - 1) == 0;
}

// Whether text, one line without its terminator, reads as the first line of a record: level 0
// and a tag, which it gives.
bool IsRecordLine(std::string_view text, std::string_view& tag);

class GedcomLineReader {
 public:
  // blockSize: how much is read at a time (the tests make it small to cut lines anywhere).
  GedcomLineReader(ByteSource& source, GedcomWarnings& warnings, size_t blockSize = kReadBlock);

  // Whether the bytes begin as a GEDCOM file does: a byte order mark, blanks or empty lines,
  // and the line "0 HEAD". Reads the first block; call it first.
  bool Start();
  ByteOrderMark byteOrderMark() const { return mark_; }
  // Whether the bytes are a ZIP archive (a GEDCOM 7 .gdz, which holds its tree as gedcom.ged),
  // gzip-compressed (a .ged.gz, or a Gramps .gramps or .gpkg file), or Gramps' XML.
  bool zipArchive() const { return zipArchive_; }
  // After a false Start(): whether the bytes begin with a record other than the header.
  bool recordWithoutHeader() const { return recordWithoutHeader_; }
  bool gzipCompressed() const { return gzipCompressed_; }
  bool grampsXml() const { return grampsXml_; }

  // The next line, its views valid until the next call; false at the end of the bytes or when
  // reading failed (readError() then says why).
  bool Next(GedcomLine& line);
  // Joins the continuations of line, the one Next() gave last, onto its value, of which the first
  // most bytes are kept; its views are made anew (reading on may move the buffer) and stay valid
  // until the next call of Next(). True when the value was cut to most.
  bool Join(GedcomLine& line, size_t most = kLongestLine);
  // Where the line Next() gave last begins, in the bytes (the file's offset, but after UTF-16).
  uint64_t lineStart() const { return current_.start; }
  std::error_code readError() const { return readError_; }
  // The lines split off so far, blank and skipped ones too: at the end, the file's last line.
  int64_t lineCount() const { return lineNumber_; }

  // Passes over the lines deeper than level that follow the line Next() gave last (its
  // structure's own lines, which the caller needs none of): they are split off and their level
  // read, nothing more; a line among them that cannot be read is no warning.
  void SkipBelow(int level);

 private:
  // One line of the file, by where its parts lie in the stream (offsets from its start).
  struct Physical {
    int level = 0;
    uint64_t start = 0;
    uint64_t xref = 0, xrefSize = 0;
    uint64_t tag = 0, tagSize = 0;
    uint64_t value = 0, valueSize = 0;
    int64_t lineNumber = 0;
  };

  bool ReadPhysical(Physical& line);
  // Splits off the next line of the file: [begin, end) in the stream; false at the end.
  bool SplitLine(uint64_t& begin, uint64_t& end);
  bool Refill();
  std::string_view At(uint64_t offset, uint64_t size) const {
    return {buffer_.data() + (offset - base_), static_cast<size_t>(size)};
  }
  bool IsContinuationOf(const Physical& line, int level) const;

  ByteSource* source_;
  std::unique_ptr<Utf16Source> utf16_;
  GedcomWarnings& warnings_;
  ByteOrderMark mark_ = ByteOrderMark::None;
  bool zipArchive_ = false;
  bool recordWithoutHeader_ = false;
  bool gzipCompressed_ = false;
  bool grampsXml_ = false;
  std::vector<char> buffer_;
  uint64_t base_ = 0;    // the stream offset of buffer_[0]
  uint64_t filled_ = 0;  // the stream offset after the last byte read
  uint64_t scan_ = 0;    // where the next line begins
  uint64_t keep_ = 0;    // bytes before this may be dropped from the buffer
  bool ended_ = false;
  std::error_code readError_;
  int64_t lineNumber_ = 0;
  int previousLevel_ = -1;
  int skipBelow_ = -1;  // the level of a line skipped, whose lines below go with it
  bool pendingValid_ = false;
  Physical pending_;  // a line read by Join() to see that it continues no more
  bool currentValid_ = false;
  bool joined_ = false;
  Physical current_;  // the line Next() gave last
  size_t blockSize_;
  // A line joined: its value with its continuations, and its xref and tag, copied out of the
  // buffer so that the buffer need hold only the line being split.
  std::string value_, xref_, tag_;
};

}  // namespace qm::gedcom
