// The sample databases in GEDCOM.
#include "tests/support/sample_gedcom.h"

#include "paf/packed_dates.h"
#include "platform/code_page_437.h"

namespace qm::testing {

namespace {

constexpr const char* kMonths[] = {"",    "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A PAF date as GEDCOM writes it: "ABT 10 FEB 1851/1852", a status word as a phrase.
std::string GedcomDateOf(const PafDate& date) {
  DateParts parts;
  DecodeDateNumbers(date, parts);
  DecodePafDate(date, parts);
  const int number = (date[1] % 16) * 2 + date[2] / 128;
  if (number > 12) return "(" + parts.text.substr(parts.text.find_first_not_of(' ')) + ")";
  std::string text;
  if (parts.year != 0) {
    static constexpr const char* kPrefixes[] = {"BEF ", "ABT ", "", "AFT "};
    text = kPrefixes[parts.modifier];
  }
  if (parts.day != 0 && parts.month != 0) text += std::to_string(parts.day) + " ";
  if (parts.month != 0) text += std::string(kMonths[parts.month]) + " ";
  if (parts.year != 0) {
    text += std::to_string(parts.year);
    if (date[3] != 0) text += "/" + std::to_string(parts.year + date[3]);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text.empty() ? "(no date)" : text;
}

}  // namespace

std::string SampleGedcom(const SampleDatabase& database) {
  std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
  for (const SampleIndividual& person : database.individuals) {
    std::string given;
    for (const std::string& part : person.givenNames) {
      if (part.empty()) continue;
      if (!given.empty()) given += ' ';
      given += Cp437ToUtf8(part);
    }
    text += "0 @I" + std::to_string(person.rin) + "@ INDI\n1 NAME " + given + " /" +
            Cp437ToUtf8(person.surname) + "/\n";
    if (!IsEmptyDate(person.birthDate))
      text += "1 BIRT\n2 DATE " + GedcomDateOf(person.birthDate) + "\n";
    if (!IsEmptyDate(person.deathDate))
      text += "1 DEAT\n2 DATE " + GedcomDateOf(person.deathDate) + "\n";
  }
  for (const SampleMarriage& marriage : database.marriages) {
    text += "0 @F" + std::to_string(marriage.mrin) + "@ FAM\n";
    if (marriage.firstSpouseRin != 0)
      text += "1 HUSB @I" + std::to_string(marriage.firstSpouseRin) + "@\n";
    if (marriage.secondSpouseRin != 0)
      text += "1 WIFE @I" + std::to_string(marriage.secondSpouseRin) + "@\n";
    if (!IsEmptyDate(marriage.marriageDate))
      text += "1 MARR\n2 DATE " + GedcomDateOf(marriage.marriageDate) + "\n";
    if (marriage.mark != ' ' && marriage.mark != 'N' && marriage.mark != 'n') text += "1 DIV\n";
  }
  return text + "0 TRLR\n";
}

}  // namespace qm::testing
