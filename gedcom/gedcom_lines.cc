// The line splitter and the line grammar. The buffer holds the bytes from the line being split
// on; a line longer than the buffer grows it, up to kLongestLine, past which the line is passed
// over without being kept.
#include "gedcom/gedcom_lines.h"

#include <algorithm>
#include <cstring>

namespace qm::gedcom {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsTagCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The parts of one line, as offsets into it; an empty error when it reads.
struct Parsed {
  int level = -1;  // -1 when no level could be read
  size_t xref = 0, xrefSize = 0, tag = 0, tagSize = 0, value = 0, valueSize = 0;
  const char* error = nullptr;
  bool blank = false;  // nothing but blanks (or a Ctrl+Z): passed over without a word
};

Parsed ParseLine(std::string_view text) {
  Parsed parsed;
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at == text.size() || (text.substr(at) == "\x1A")) {
    parsed.blank = true;
    return parsed;
  }
  const size_t digits = at;
  int level = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    if (level <= 99) level = level * 10 + (text[at] - '0');
    ++at;
  }
  if (at == digits) {
    parsed.error = "line skipped: it does not begin with a level number";
    return parsed;
  }
  if (level > 99) {
    parsed.error = "line skipped: its level is over 99";
    return parsed;
  }
  parsed.level = level;
  if (at == text.size() || !IsBlank(text[at])) {
    parsed.error = "line skipped: no blank and tag after its level";
    return parsed;
  }
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at < text.size() && text[at] == '@') {
    const size_t close = text.find('@', at + 1);
    if (close == std::string_view::npos || close == at + 1) {
      parsed.error = "line skipped: an @ without its closing @";
      return parsed;
    }
    parsed.xref = at + 1;
    parsed.xrefSize = close - at - 1;
    at = close + 1;
    if (at == text.size() || !IsBlank(text[at])) {
      parsed.error = "line skipped: no blank and tag after its @xref@";
      return parsed;
    }
    while (at < text.size() && IsBlank(text[at])) ++at;
  }
  parsed.tag = at;
  while (at < text.size() && IsTagCharacter(text[at])) ++at;
  parsed.tagSize = at - parsed.tag;
  if (parsed.tagSize == 0 || (at < text.size() && !IsBlank(text[at]))) {
    parsed.error = "line skipped: no tag after its level";
    return parsed;
  }
  if (at < text.size()) ++at;  // the one blank between the tag and the value
  parsed.value = at;
  parsed.valueSize = text.size() - at;
  return parsed;
}

// The first CR or LF of the bytes, or nullptr. (A splitter of sixteen bytes a step was measured
// no faster: the time goes to the reading and the records, not here.)
const char* FindTerminator(const char* from, size_t size) {
  const char* end = from + size;
  const char* found = std::find_if(from, end, [](char c) { return c == '\n' || c == '\r'; });
  return found == end ? nullptr : found;
}

// Whether the line's level, read alone, is deeper than level: the quick test of the lines of a
// part passed over. A line whose level cannot be read so (none, or of three digits) is for the
// whole grammar to judge.
bool IsBelow(std::string_view text, int level) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  int lineLevel = 0;
  size_t digits = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 3) {
    lineLevel = lineLevel * 10 + (text[at++] - '0');
    ++digits;
  }
  return digits >= 1 && digits <= 2 && at < text.size() && IsBlank(text[at]) && lineLevel > level;
}

}  // namespace

bool IsRecordLine(std::string_view text, std::string_view& tag) {
  const Parsed parsed = ParseLine(text);
  if (parsed.blank || parsed.error != nullptr || parsed.level != 0) return false;
  tag = text.substr(parsed.tag, parsed.tagSize);
  return true;
}

GedcomLineReader::GedcomLineReader(ByteSource& source, GedcomWarnings& warnings, size_t blockSize)
    : source_(&source),
      warnings_(warnings),
      buffer_(std::max<size_t>(blockSize, 16)),
      blockSize_(buffer_.size()) {}

bool GedcomLineReader::Refill() {
  const uint64_t keep = std::min(keep_, scan_);
  if (keep > base_) {
    std::memmove(buffer_.data(), buffer_.data() + (keep - base_), filled_ - keep);
    base_ = keep;
  }
  const size_t used = filled_ - base_;
  // A line longer than the buffer grows it, to what the longest line needs at most.
  if (used == buffer_.size()) {
    buffer_.resize(std::min(buffer_.size() * 2, kLongestLine + 2 * blockSize_));
  }
  std::error_code error;
  const size_t count = source_->Read(buffer_.data() + used, buffer_.size() - used, error);
  if (error) readError_ = error;
  if (error || count == 0) {
    ended_ = true;
    return false;
  }
  filled_ += count;
  return true;
}

bool GedcomLineReader::Start() {
  while (filled_ < 4 && Refill()) {
  }
  size_t markLength = 0;
  zipArchive_ = At(0, filled_).substr(0, 4) == "PK\x03\x04";
  gzipCompressed_ = At(0, filled_).substr(0, 2) == "\x1f\x8b";
  mark_ = DetectByteOrderMark(At(0, filled_), markLength);
  if (mark_ == ByteOrderMark::Utf16LittleEndian || mark_ == ByteOrderMark::Utf16BigEndian) {
    utf16_ =
        std::make_unique<Utf16Source>(*source_, std::string(At(markLength, filled_ - markLength)),
                                      mark_ == ByteOrderMark::Utf16BigEndian);
    source_ = utf16_.get();
    base_ = filled_ = 0;
    ended_ = false;
  } else {
    scan_ = keep_ = markLength;
  }
  while (filled_ - scan_ < kStartBytes && Refill()) {
  }
  if (readError_) return false;
  // Blanks and empty lines, then "0", blanks, "HEAD" and the line's end or a blank.
  std::string_view start = At(scan_, filled_ - scan_);
  // Gramps names itself in its XML's document type, within the first lines.
  grampsXml_ = start.substr(0, 5) == "<?xml" && start.substr(0, 1024).find("Gramps") != start.npos;
  size_t at = start.find_first_not_of(" \t\r\n");
  if (at != std::string_view::npos) {
    std::string_view first = start.substr(at);
    first = first.substr(0, first.find_first_of("\r\n"));
    std::string_view tag;
    recordWithoutHeader_ = IsRecordLine(first, tag) && !TagIs(tag, "HEAD");
  }
  if (at == std::string_view::npos || start[at] != '0') return false;
  while (at < start.size() && start[at] == '0') ++at;
  if (at == start.size() || !IsBlank(start[at])) return false;
  while (at < start.size() && IsBlank(start[at])) ++at;
  if (start.substr(at, 4) != "HEAD") return false;
  at += 4;
  return at == start.size() || start[at] == ' ' || start[at] == '\t' || start[at] == '\r' ||
         start[at] == '\n';
}

bool GedcomLineReader::SplitLine(uint64_t& begin, uint64_t& end) {
  uint64_t searchFrom = scan_;
  bool tooLong = false;
  for (;;) {
    const char* from = buffer_.data() + (searchFrom - base_);
    const size_t size = filled_ - searchFrom;
    const char* terminator = FindTerminator(from, size);
    if (terminator != nullptr) {
      const uint64_t at = searchFrom + (terminator - from);
      // A CR at the end of the bytes read: whether an LF follows is yet to be seen.
      if (*terminator == '\r' && at + 1 == filled_ && !ended_) {
        Refill();
      }
      uint64_t next = at + 1;
      if (*At(at, 1).data() == '\r' && next < filled_ && *At(next, 1).data() == '\n') ++next;
      ++lineNumber_;
      if (tooLong) {
        warnings_.Add(lineNumber_, "line skipped: it is longer than 64 MiB");
        scan_ = next;
        searchFrom = next;
        tooLong = false;
        continue;
      }
      begin = scan_;
      end = at;
      scan_ = next;
      return true;
    }
    if (ended_) {
      if (scan_ == filled_) return false;
      ++lineNumber_;
      if (tooLong) {
        warnings_.Add(lineNumber_, "line skipped: it is longer than 64 MiB");
        scan_ = filled_;
        return false;
      }
      begin = scan_;
      end = filled_;
      scan_ = filled_;
      return true;
    }
    if (filled_ - scan_ > kLongestLine) tooLong = true;
    // Nothing of a line too long is kept: its bytes are forgotten as they come (the stream's
    // offsets only place bytes in the buffer, so the line simply grows no longer).
    if (tooLong) filled_ = scan_;
    searchFrom = filled_;
    Refill();
  }
}

bool GedcomLineReader::ReadPhysical(Physical& line) {
  uint64_t begin = 0;
  uint64_t end = 0;
  for (;;) {
    // The lines passed over before the one given are dropped from the buffer as they go.
    keep_ = scan_;
    if (!SplitLine(begin, end)) break;
    if (skipBelow_ >= 0 && IsBelow(At(begin, end - begin), skipBelow_)) continue;
    const Parsed parsed = ParseLine(At(begin, end - begin));
    if (parsed.blank) continue;
    // The lines below a line skipped belong to it and go with it.
    if (skipBelow_ >= 0 && parsed.level > skipBelow_) continue;
    skipBelow_ = -1;
    if (parsed.error != nullptr) {
      warnings_.Add(lineNumber_, parsed.error);
      skipBelow_ = parsed.level;
      continue;
    }
    if (parsed.level > previousLevel_ + 1) {
      warnings_.Add(lineNumber_, "line skipped: level " + std::to_string(parsed.level) +
                                     " follows a line of level " + std::to_string(previousLevel_));
      skipBelow_ = parsed.level;
      continue;
    }
    previousLevel_ = parsed.level;
    line.level = parsed.level;
    line.start = begin;
    line.xref = begin + parsed.xref;
    line.xrefSize = parsed.xrefSize;
    line.tag = begin + parsed.tag;
    line.tagSize = parsed.tagSize;
    line.value = begin + parsed.value;
    line.valueSize = parsed.valueSize;
    line.lineNumber = lineNumber_;
    return true;
  }
  return false;
}

bool GedcomLineReader::IsContinuationOf(const Physical& line, int level) const {
  if (line.level != level + 1 || line.tagSize != 4) return false;
  const std::string_view tag = At(line.tag, 4);
  return TagIs(tag, "CONC") || TagIs(tag, "CONT");
}

void GedcomLineReader::SkipBelow(int level) { skipBelow_ = level; }

bool GedcomLineReader::Next(GedcomLine& line) {
  Physical next;
  bool have = false;
  if (pendingValid_) {
    next = pending_;
    pendingValid_ = false;
    have = true;
  }
  for (;;) {
    if (have && skipBelow_ >= 0) {
      // The line read ahead may be the first of a part passed over; if not, that part is empty.
      if (next.level > skipBelow_) {
        have = false;
        continue;
      }
      skipBelow_ = -1;
    }
    if (!have) {
      keep_ = scan_;
      if (!ReadPhysical(next)) return false;
    }
    have = true;
    // The continuations of the line before, when it was not joined, go with it.
    if (currentValid_ && !joined_ && IsContinuationOf(next, current_.level)) {
      have = false;
      continue;
    }
    break;
  }
  current_ = next;
  currentValid_ = true;
  joined_ = false;
  keep_ = current_.start;  // the line's views stay valid until the next call
  line.level = current_.level;
  line.lineNumber = current_.lineNumber;
  line.xref = At(current_.xref, current_.xrefSize);
  line.tag = At(current_.tag, current_.tagSize);
  line.value = At(current_.value, current_.valueSize);
  return true;
}

bool GedcomLineReader::Join(GedcomLine& line, size_t most) {
  if (!currentValid_ || joined_) return false;
  joined_ = true;
  // The line is copied out first: the buffer then holds only the lines being read on.
  bool cut = current_.valueSize > most;
  xref_.assign(At(current_.xref, current_.xrefSize));
  tag_.assign(At(current_.tag, current_.tagSize));
  value_.assign(At(current_.value, std::min<uint64_t>(current_.valueSize, most)));
  bool warned = false;
  while (ReadPhysical(pending_)) {
    if (!IsContinuationOf(pending_, current_.level)) {
      pendingValid_ = true;
      break;
    }
    const std::string_view more = At(pending_.value, pending_.valueSize);
    const bool newLine = TagIs(At(pending_.tag, 4), "CONT");
    if (cut) continue;  // what follows the cut is passed over
    // The joined value is kept only up to kLongestLine; the rest is passed over.
    if (value_.size() + more.size() + 1 > kLongestLine) {
      if (!warned)
        warnings_.Add(pending_.lineNumber, "value cut: its lines are longer than 64 MiB");
      warned = true;
      continue;
    }
    if (newLine) value_ += '\n';
    value_.append(more);
    if (value_.size() > most) {
      value_.resize(most);
      cut = true;
    }
  }
  line.xref = xref_;
  line.tag = tag_;
  line.value = value_;
  return cut;
}

}  // namespace qm::gedcom
