// Writes a GEDCOM 5.5.1 file of made-up families for the benchmark: N people with names (some
// accented), births (most a whole day, some "about" a year or a month and year), a third of
// them dead (some with only "1 DEAT Y", some buried), and couples with marriages, a few of them
// divorced. With --notes, every person and family also carries what real files are full of and
// a list never needs: a note of several CONC and CONT lines, source citations with pages and
// places, and there are source and note records at the end; the names and dates are the same
// with and without, so two files show what the notes cost. With --children, the couples are
// one family tree: couple c's husband a child of couple c/2, its wife of couple c/2 - 1 (CHIL
// and FAMC lines, the same names and dates), some twenty generations for a million people.
//
//   gedcom_generate [--notes] [--children] [--seed N] PEOPLE FILE
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Random {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

const char* const kGiven[] = {"Anna",  "Karl",     "Maria",  "Johann",   "Elisabeth",  "Friedrich",
                              "Zoë",   "Jürgen",   "Sophie", "Heinrich", "Margarethe", "Wilhelm",
                              "Élise", "François", "Ingrid", "Łukasz",   "Catharina",  "Peter"};
const char* const kSurnames[] = {"Müller",  "Schmidt", "Weber",   "Wagner", "Becker", "Hoffmann",
                                 "Schäfer", "Koch",    "Richter", "Klein",  "Wolf",   "Ångström",
                                 "Dupré",   "Nowak",   "Smith",   "Jensen", "Meyer",  "Fischer"};
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::string Date(Random& random, int fromYear, int years) {
  const int year = fromYear + random.Below(years);
  const int kind = random.Below(20);
  char text[48];
  if (kind == 0) {
    std::snprintf(text, sizeof text, "ABT %d", year);
  } else if (kind == 1) {
    std::snprintf(text, sizeof text, "%s %d", kMonths[random.Below(12)], year);
  } else {
    std::snprintf(text, sizeof text, "%d %s %d", 1 + random.Below(28), kMonths[random.Below(12)],
                  year);
  }
  return text;
}

void Notes(std::FILE* out, Random& random, int level) {
  std::fprintf(out,
               "%d NOTE Found in the parish book of St. Marien, page %d, in the hand of the\n"
               "%d CONC  priest of the time; the entry gives the parents, the godparents and the\n"
               "%d CONT house where the child was born, with a remark on the weather that year.\n"
               "%d CONT Copied by hand and compared with the microfilm twice.\n",
               level, random.Below(900), level + 1, level + 1, level + 1);
  std::fprintf(out, "%d SOUR @S%d@\n%d PAGE Folio %d, entry %d\n%d QUAY %d\n", level,
               1 + random.Below(50), level + 1, random.Below(400), random.Below(60), level + 1,
               random.Below(4));
}

}  // namespace

int main(int argc, char** argv) {
  bool notes = false;
  bool children = false;
  uint64_t seed = 1;
  int at = 1;
  for (; at < argc && argv[at][0] == '-'; ++at) {
    if (std::strcmp(argv[at], "--notes") == 0) {
      notes = true;
    } else if (std::strcmp(argv[at], "--children") == 0) {
      children = true;
    } else if (std::strcmp(argv[at], "--seed") == 0 && at + 1 < argc) {
      seed = std::strtoull(argv[++at], nullptr, 10);
    } else {
      break;
    }
  }
  if (argc - at != 2) {
    std::fprintf(stderr, "usage: gedcom_generate [--notes] [--children] [--seed N] PEOPLE FILE\n");
    return 2;
  }
  const long people = std::strtol(argv[at], nullptr, 10);
  std::FILE* out = std::fopen(argv[at + 1], "wb");
  if (out == nullptr || people < 2) {
    std::perror(argv[at + 1]);
    return 1;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  Random random{seed};
  Random extra{seed + 1};  // the notes draw from their own numbers: the tree stays the same
  std::fprintf(out,
               "0 HEAD\n1 SOUR QUILLMARK_BENCH\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
               "1 CHAR UTF-8\n");
  for (long i = 1; i <= people; ++i) {
    const char* given = kGiven[random.Below(18)];
    const char* surname = kSurnames[random.Below(18)];
    std::fprintf(out, "0 @I%ld@ INDI\n1 NAME %s /%s/\n2 GIVN %s\n2 SURN %s\n1 SEX %c\n", i, given,
                 surname, given, surname, random.Below(2) == 0 ? 'F' : 'M');
    std::fprintf(out, "1 BIRT\n2 DATE %s\n2 PLAC Bonn, Nordrhein-Westfalen, Deutschland\n",
                 Date(random, 1800, 220).c_str());
    if (notes) Notes(out, extra, 2);
    const int death = random.Below(9);
    if (death < 2) {
      std::fprintf(out, "1 DEAT\n2 DATE %s\n", Date(random, 1850, 170).c_str());
    } else if (death == 2) {
      std::fprintf(out, "1 DEAT Y\n");
    } else if (death == 3) {
      std::fprintf(out, "1 BURI\n2 PLAC Alter Friedhof, Bonn\n");
    }
    if (notes) Notes(out, extra, 1);
    std::fprintf(out, "1 FAMS @F%ld@\n", (i + 1) / 2);
    if (children && i >= 3) {
      // The child's side of the CHIL lines below.
      const long couple = (i + 1) / 2;
      std::fprintf(out, "1 FAMC @F%ld@\n", i % 2 == 1 ? couple / 2 : std::max(1L, couple / 2 - 1));
    }
  }
  for (long f = 1; f <= people / 2; ++f) {
    std::fprintf(out, "0 @F%ld@ FAM\n1 HUSB @I%ld@\n1 WIFE @I%ld@\n", f, 2 * f - 1, 2 * f);
    if (children) {
      const long couples = people / 2;
      for (const long c : {2 * f, 2 * f + 1}) {
        if (c >= 2 && c <= couples) std::fprintf(out, "1 CHIL @I%ld@\n", 2 * c - 1);
      }
      for (const long c : {2 * f + 2, 2 * f + 3}) {
        if (c <= couples) std::fprintf(out, "1 CHIL @I%ld@\n", 2 * c);
      }
      if (f == 1) {
        for (const long c : {2L, 3L}) {
          if (c <= couples) std::fprintf(out, "1 CHIL @I%ld@\n", 2 * c);
        }
      }
    }
    if (random.Below(5) != 0) {
      std::fprintf(out, "1 MARR\n2 DATE %s\n", Date(random, 1820, 200).c_str());
      if (notes) Notes(out, extra, 2);
    }
    if (random.Below(12) == 0) std::fprintf(out, "1 DIV Y\n");
  }
  if (notes) {
    for (int s = 1; s <= 50; ++s) {
      std::fprintf(out, "0 @S%d@ SOUR\n1 TITL Kirchenbuch St. Marien, Band %d\n1 AUTH Pfarramt\n",
                   s, s);
    }
  }
  std::fprintf(out, "0 TRLR\n");
  if (std::fclose(out) != 0) {
    std::perror(argv[at + 1]);
    return 1;
  }
  return 0;
}
