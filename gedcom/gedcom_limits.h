// Every limit of the GEDCOM reader, each with its reason. A file within them is read whole; past
// one, what the limit says happens (a warning and the rest read, or the file refused), never a
// crash, a loop or memory out of proportion to the file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm::gedcom {

// A line, and a value joined from its CONC/CONT lines, of more bytes than this is skipped (cut,
// a joined value) with a warning. The standard allows 255 bytes a line; some programs write a
// whole note or an embedded picture on one line. Only the lines being split need the room: the
// line buffer grows to this and a block, never further.
inline constexpr size_t kLongestLine = size_t{64} << 20;

// A name, a name part or a date of more bytes than this is cut (a date: no date) with a warning,
// before it is decoded: decoding (ANSEL's combining marks, NFC) may multiply a text's size, and
// nothing a list shows is this long. Far beyond any real name or date.
inline constexpr size_t kLongestKeptText = 4096;

// How many bytes are read from the start to see "0 HEAD" after a byte order mark and blanks;
// bytes that do not begin so are refused there, whatever the file's size.
inline constexpr size_t kStartBytes = 256;

// The bytes read at a time: large enough that a read(2) costs little against its splitting.
inline constexpr size_t kReadBlock = size_t{1} << 20;

// Warnings kept word for word; the rest are counted (a file with a million faults fills no
// screen and no memory).
inline constexpr size_t kWarningsKept = 5;

// A file of at least this many bytes is read in parts, side by side (gedcom_reader.h); smaller
// files are read faster in one pass than the threads start.
inline constexpr uint64_t kPartsFrom = uint64_t{16} << 20;
// A part is at least this large, and the file is cut into this many parts a thread, so that a
// part that reads slowly leaves the others work.
inline constexpr uint64_t kSmallestPart = uint64_t{4} << 20;
inline constexpr unsigned kPartsPerThread = 4;
// Where the parts' cuts are looked for, a record's first line is looked for within this many
// bytes; a longer line is taken for none (the part only grows).
inline constexpr size_t kCutWindow = size_t{1} << 16;

// The threads the reader runs: the processors the process may use, as many as the one limit of
// every layer allows (kMostThreads of host/parallel/parallel_in_order.h, beside its reason).

// The families whose spouses are found by one thread at a time.
inline constexpr size_t kFamilyStretch = size_t{1} << 16;

// The tree keeps its texts in blocks of this size; references are 32 bits, so the texts of a tree
// are 2 GiB at most (in parts, each part's last block may be partly used: the bound may come up
// to a block a part sooner). Past it the file is refused ("more than 2 GiB").
inline constexpr size_t kTextBlock = size_t{1} << 20;
inline constexpr uint64_t kLongestTextStore = uint64_t{1} << 31;

}  // namespace qm::gedcom
