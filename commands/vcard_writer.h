// The contacts form of the lists (vCard 4.0, RFC 6350): one card for each living person of the
// lists, so that a phone's address book shows the family's birthdays and wedding days:
//
//   BEGIN:VCARD
//   VERSION:4.0
//   PRODID:-//Quillmark//Quillmark VERSION//EN
//   UID:urn:uuid:...   from the person's record and name, the same in every export: a UUID
//                      made of two 64-bit FNV-1a hashes of "person", the record number and the
//                      display name (version 8, RFC 9562)
//   FN:Anna MÜLLER     the display name ("RIN 12" for a record without one)
//   N:MÜLLER;Anna;;;   surname; given names
//   BDAY:19501225      the birth date from a birthday list; --1225 where the year is not
//                      known plainly (none, about, before, after, a second year not the next),
//                      the later year of a double-dated one
//   ANNIVERSARY:19770102  the wedding day of a current marriage, written as BDAY is
//   END:VCARD
// Cards are in the order of the records; each person once, whatever lists name them. Lines
// end CR LF, are folded at 75 octets (never inside a UTF-8 character), and text values escape
// "\" "," ";" and line ends.
//
// The lists are all birthdays or current marriages; a card is for each of their people who is
// living: no death recorded, and, where the birth gives a year, listed among the living
// birthdays (born within the living lists' years). One born on a day without a year, or
// without a birthday listed, whose death is not recorded, counts as living.
#pragma once

#include <ostream>
#include <vector>

#include "family/family_list.h"

namespace qm {

void WriteContacts(const std::vector<const FamilyList*>& lists, const FamilyList& livingBirthdays,
                   const FamilyList& allBirthdays, std::ostream& out);

}  // namespace qm
