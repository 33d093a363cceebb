// Fuzzes the GEDCOM reader over arbitrary bytes: the lines read through blocks of every small
// size (so that a line, a CR LF or a UTF-16 unit is cut anywhere), the whole tree read and every
// person and family looked at, the file read in parts of every small size and held against one
// pass, the file cut short or grown after it was opened (which every read must end on, saying
// so), and the bytes read as one date value. The corpus holds a file of xrefs made to collide
// under an unkeyed hash: its read stays as fast as any other.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gedcom/gedcom_dates.h"
#include "gedcom/gedcom_lines.h"
#include "gedcom/gedcom_reader.h"
#include "tests/support/gedcom_dump.h"

namespace {

// The bytes as a file, read one way: all it gives, written out.
std::string ReadAsFile(int descriptor, const qm::gedcom::GedcomReadOptions& options) {
  qm::gedcom::GedcomWarnings warnings("fuzz.ged");
  qm::gedcom::GedcomRead read;
  std::string error;
  const bool ok = qm::gedcom::ReadGedcomFile("/proc/self/fd/" + std::to_string(descriptor),
                                             warnings, read, error, options);
  std::string text = (ok ? "read\n" : error + "\n") + read.header.charset + "\n" +
                     qm::gedcom::DumpTree(read.tree, true);
  for (const std::string& line : warnings.Summary()) text += line + "\n";
  return text + std::to_string(warnings.count());
}

// A read in parts must give what one pass gives.
void CompareParts(std::string_view bytes, uint64_t partBytes) {
  const int descriptor = memfd_create("fuzz.ged", MFD_CLOEXEC);
  if (descriptor < 0) return;
  if (write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
    const std::string onePass = ReadAsFile(descriptor, {.threads = 1});
    const std::string inParts =
        ReadAsFile(descriptor, {.threads = 3, .partsFrom = 0, .partBytes = partBytes});
    if (onePass != inParts) __builtin_trap();
  }
  close(descriptor);
}

// The bytes as a file, opened, then cut to the size the third byte chooses or grown by it, and
// read in one pass or in parts: the read must fail, saying that the file changed.
void ChangeWhileRead(std::string_view bytes, uint8_t how) {
  if (bytes.empty()) return;
  const int descriptor = memfd_create("fuzz.ged", MFD_CLOEXEC);
  if (descriptor < 0) return;
  if (write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
    qm::gedcom::FileByteSource source("/proc/self/fd/" + std::to_string(descriptor));
    const bool shrink = (how & 1) != 0;
    const auto size = static_cast<off_t>(shrink ? bytes.size() * (how >> 1) / 128
                                                : bytes.size() + 1 + (how >> 1));
    qm::gedcom::GedcomWarnings warnings("fuzz.ged");
    qm::gedcom::GedcomRead read;
    std::string error;
    const qm::gedcom::GedcomReadOptions options =
        (how & 2) != 0
            ? qm::gedcom::GedcomReadOptions{.threads = 1}
            : qm::gedcom::GedcomReadOptions{.threads = 3, .partsFrom = 0, .partBytes = 7};
    if (ftruncate(descriptor, size) == 0 &&
        (qm::gedcom::ReadGedcomFile(source, warnings, read, error, options) ||
         (error != qm::gedcom::FileChangedError().message() &&
          error.rfind("not a GEDCOM file", 0) != 0))) {
      __builtin_trap();
    }
  }
  close(descriptor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t seen = 0;
  {
    qm::gedcom::MemoryByteSource source(bytes);
    qm::gedcom::GedcomWarnings warnings("fuzz.ged");
    qm::gedcom::GedcomLineReader lines(source, warnings, size == 0 ? 1 : 1 + data[0] % 64);
    qm::gedcom::GedcomLine line;
    if (lines.Start()) {
      // Every other line joined, so that both ways past the continuations are taken.
      for (size_t count = 0; lines.Next(line); ++count) {
        if (count % 2 == 0) lines.Join(line);
        seen += line.value.size() + line.tag.size();
      }
    }
  }
  qm::gedcom::MemoryByteSource source(bytes);
  qm::gedcom::GedcomWarnings warnings("fuzz.ged");
  qm::gedcom::GedcomRead read;
  std::string error;
  if (qm::gedcom::ReadGedcom(source, warnings, read, error)) {
    const qm::gedcom::GedcomTree& tree = read.tree;
    for (size_t i = 0; i < tree.peopleCount(); ++i) {
      const qm::gedcom::GedcomPerson person = tree.person(i);
      seen += person.givenNames.size() + person.surname.size() + person.birth.text.size();
      if (tree.FindPerson(person.xref)) ++seen;
    }
    for (size_t i = 0; i < tree.familyCount(); ++i) {
      const qm::gedcom::GedcomFamily family = tree.family(i);
      if (family.husband) seen += tree.person(*family.husband).surname.size();
      if (family.wife) seen += tree.person(*family.wife).surname.size();
    }
  }
  CompareParts(bytes, size < 2 ? 1 : 1 + data[1] % 97);
  ChangeWhileRead(bytes, size < 3 ? 1 : data[2]);
  const qm::gedcom::GedcomDate date = qm::gedcom::ParseGedcomDate(bytes.substr(0, 256));
  seen += static_cast<size_t>(date.day + date.month);
  return seen == static_cast<size_t>(-1) ? 1 : 0;
}
