// Names compared as a volume that folds letter case compares them. exFAT folds by its up-case
// table (each UTF-16 unit to its capital: é/É, ü/Ü, ł/Ł, Cyrillic, Greek, ı/I), FAT's long names
// likewise, NTFS through FUSE by its own up-case table, and a casefolded ext4 directory by
// Unicode's full case folding after NFD (ß/ss). No one rule is all of them, so two names are the
// same here where any of those volumes could take them for one: after NFC, their simple capitals
// agree or their full case foldings do. A name that is not UTF-8 is compared byte for byte, a to
// z without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace qm {

// Whether a volume that folds case could take the two names for the same file.
bool SameNameWhenFolded(std::string_view a, std::string_view b);

}  // namespace qm
