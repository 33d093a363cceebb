#!/usr/bin/env python3
"""Reads GEDCOM files with Gramps and with our reader and compares the people, their names and
dates, and the couples with their marriages.

Gramps (the Debian package) is the peer: its CSV export is its reading. Its own sample trees are
read from where the package installs them: sample.ged, and example.gramps exported to GEDCOM by
Gramps itself. Further GEDCOM files may be named on the command line.

  compare_with_gramps.py GEDCOM_DUMP [FILE.ged ...]

GEDCOM_DUMP is tests/gramps/gedcom_dump of the build. Prints a table, one row a file, and the
differences; exits 1 when a difference is not one of the known kinds (Gramps keeps a date as
text that we read as a date; Gramps takes a double-dated year for a Julian one), 77 when Gramps
is not installed.
"""
import csv
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SAMPLE = "/usr/share/doc/gramps/example/gedcom/sample.ged"
EXAMPLE = "/usr/share/doc/gramps/example/gramps/example.gramps"

QUALIFIERS = ["exact", "about", "calculated", "estimated", "before", "after", "between", "from",
              "to", "interpreted", "text", "text"]
GRAMPS_QUALIFIERS = {"about": "about", "abt": "about", "calculated": "calculated",
                     "estimated": "estimated", "before": "before", "after": "after",
                     "between": "between", "from": "from", "to": "to"}


def gramps(home, arguments):
    """Runs Gramps without its windows; returns the seconds it took."""
    env = dict(os.environ, HOME=home, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    start = time.monotonic()
    subprocess.run(["gramps", "-y"] + arguments, env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def key(xref):
    """Gramps renumbers I1 as I0001: compare letters and number."""
    match = re.fullmatch(r"([A-Za-z_]*)0*(\d+)", xref.strip("[]@"))
    return (match.group(1), int(match.group(2))) if match else xref.strip("[]@")


def gregorian_of(calendar, year, month, day):
    """A day of Gramps' calendars as Gregorian, by Gramps' own arithmetic."""
    sys.path.insert(0, "/usr/lib/python3/dist-packages")
    from gramps.gen.lib import gcalendar
    sdn = {"Julian": gcalendar.julian_sdn, "Hebrew": gcalendar.hebrew_sdn,
           "French Republican": gcalendar.french_sdn}[calendar](year, month, day)
    return gcalendar.gregorian_ymd(sdn)


def gramps_date(text):
    """Gramps' CSV date as (qualifier, year, month, day), or ("text", text)."""
    text = text.strip()
    if not text:
        return None
    words = text.split(" ", 1)
    qualifier = "exact"
    if words[0] in GRAMPS_QUALIFIERS and len(words) == 2:
        qualifier = GRAMPS_QUALIFIERS[words[0]]
        text = words[1]
    calendar = None
    match = re.fullmatch(r"(.*) \((Julian|Hebrew|French Republican)\)", text)
    if match:
        text, calendar = match.group(1), match.group(2)
    first = re.split(r" and | to ", text)[0]
    match = re.fullmatch(r"(\d+)(?:/(\d+))?(?:-(\d\d))?(?:-(\d\d))?", first)
    if not match:
        return ("text", text)
    year = int(match.group(1))
    if match.group(2):  # 1731/2: the later year
        digits = match.group(2)
        base = 10 ** len(digits)
        second = year - year % base + int(digits)
        year = second if second > year else second + base
    month = int(match.group(3) or 0)
    day = int(match.group(4) or 0)
    if calendar and day:
        year, month, day = gregorian_of(calendar, year, month, day)
    elif calendar:
        month = day = 0
    if qualifier in ("between", "from") and " and " in text or " to " in text:
        month = day = 0 if qualifier in ("between", "from") else day
    return (qualifier, year, month, day)


def our_date(field):
    """gedcom_dump's date as (qualifier, year, month, day), or ("text", text)."""
    if not field:
        return None
    qualifier, day, month, year, second, calendar, era, text = field.split("|", 7)
    name = QUALIFIERS[int(qualifier)]
    if name == "text":
        return ("text", text)
    if name in ("between", "from"):
        day = month = "0"
    year = int(second) if int(second) > int(year) else int(year)
    return (name, year, int(month), int(day))


def read_gramps_csv(path):
    people, families = {}, {}
    with open(path, encoding="utf-8") as file:
        sections = file.read().split("\n\n")
    for section in sections:
        rows = list(csv.reader(io.StringIO(section.strip("\n"))))
        if not rows:
            continue
        header = rows[0]
        if header[0] == "Person":
            for row in rows[1:]:
                cells = dict(zip(header, row))
                people[key(cells["Person"])] = {
                    "name": (cells["Given"], cells["Surname"], cells["Suffix"]),
                    "birth": gramps_date(cells["Birth date"]),
                    "death": gramps_date(cells["Death date"])}
        elif header[0] == "Marriage":
            for row in rows[1:]:
                cells = dict(zip(header, row))
                families[key(cells["Marriage"])] = {
                    "spouses": (key(cells["Husband"]) if cells["Husband"] else None,
                                key(cells["Wife"]) if cells["Wife"] else None),
                    "marriage": gramps_date(cells["Date"])}
    return people, families


def read_ours(dump, path):
    result = subprocess.run([dump, path], capture_output=True, text=True, check=True)
    people, families = {}, {}
    for line in result.stdout.splitlines():
        cells = line.split("\t")
        if cells[0] == "P":
            people[key(cells[1])] = {"name": (cells[2], cells[3], cells[4]),
                                     "birth": our_date(cells[5]), "death": our_date(cells[7]),
                                     "raw": {"birth": cells[5], "death": cells[7], "name": ""}}
        elif cells[0] == "F":
            families[key(cells[1])] = {
                "spouses": (key(cells[2]) if cells[2] else None, key(cells[3]) if cells[3] else None),
                "marriage": our_date(cells[4])}
    return people, families, result.stderr.strip().splitlines()


def known_difference(field, ours, theirs, raw):
    """Differences of reading we keep on purpose, each said as what Gramps does."""
    if field == "name":
        if tuple(" ".join(part.split()) for part in theirs) == ours:
            return "Gramps keeps doubled blanks in a name"
        if ours[1].startswith(theirs[1] + " ") and ours[0] == theirs[0] and ours[2] == theirs[2]:
            return "Gramps shows the first of several surnames, we the NAME line's whole surname"
        if ours[0] == "" and theirs[0] == theirs[2] == ours[2] and ours[1] == theirs[1]:
            return "Gramps takes a suffix after the surname for given names too"
        for wrong, why in (("utf-8", "Gramps reads GEDCOM 7's UTF-8 as Latin-1"),
                           ("cp437", "Gramps does not know IBMPC (code page 437)")):
            try:
                if tuple(part.encode("latin-1").decode(wrong) for part in theirs) == ours:
                    return why
            except (UnicodeEncodeError, UnicodeDecodeError):
                pass
        return None
    if theirs and theirs[0] == "text" and ours and ours[0] != "text":
        return "Gramps keeps as text a date we read"
    if ours and ours[0] == "text" and theirs and theirs[0] == "text":
        return "both keep the date as text"
    if raw and raw.split("|")[4] != "0" and raw.split("|")[5] == "0":
        return "Gramps takes a double-dated year for a Julian one"
    return None


def compare(dump, path, home, label):
    csv_path = os.path.join(home, "reading.csv")
    if os.path.exists(csv_path):
        os.remove(csv_path)
    seconds = gramps(home, ["-i", path, "-e", csv_path])
    start = time.monotonic()
    ours, our_families, warnings = read_ours(dump, path)
    our_seconds = time.monotonic() - start
    theirs, their_families = read_gramps_csv(csv_path)
    row = {"file": label, "gramps_people": len(theirs), "our_people": len(ours),
           "gramps_families": len(their_families), "our_families": len(our_families),
           "gramps_seconds": seconds, "our_seconds": our_seconds, "warnings": len(warnings)}
    unexpected, known = [], {}
    same = {"name": 0, "birth": 0, "death": 0, "marriage": 0, "spouses": 0}
    for person_key, person in theirs.items():
        mine = ours.get(person_key)
        if mine is None:
            unexpected.append(f"{person_key}: only Gramps has this person")
            continue
        for field in ("name", "birth", "death"):
            if mine[field] == person[field]:
                same[field] += 1
                continue
            why = known_difference(field, mine[field], person[field], mine["raw"][field])
            if why:
                known.setdefault(why, []).append(f"{person_key} {field}: ours {mine[field]}, Gramps {person[field]}")
            else:
                unexpected.append(f"{person_key} {field}: ours {mine[field]}, Gramps {person[field]}")
    for person_key in ours:
        if person_key not in theirs:
            unexpected.append(f"{person_key}: only we have this person")
    for family_key, family in their_families.items():
        mine = our_families.get(family_key)
        if mine is None:
            unexpected.append(f"{family_key}: only Gramps has this family")
            continue
        if mine["spouses"] == family["spouses"]:
            same["spouses"] += 1
        else:
            unexpected.append(f"{family_key} spouses: ours {mine['spouses']}, Gramps {family['spouses']}")
        if mine["marriage"] == family["marriage"]:
            same["marriage"] += 1
        elif known_difference("marriage", mine["marriage"], family["marriage"], None):
            known.setdefault(known_difference("marriage", mine["marriage"], family["marriage"], None), []).append(
                f"{family_key} marriage: ours {mine['marriage']}, Gramps {family['marriage']}")
        else:
            unexpected.append(f"{family_key} marriage: ours {mine['marriage']}, Gramps {family['marriage']}")
    row.update(same)
    return row, unexpected, known


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if shutil.which("gramps") is None or not os.path.exists(SAMPLE):
        print("Gramps is not installed: nothing to compare with")
        return 77
    dump = sys.argv[1]
    home = tempfile.mkdtemp(prefix="quillmark-gramps-")
    try:
        example = os.path.join(home, "example.ged")
        gramps(home, ["-i", EXAMPLE, "-e", example])
        files = [(SAMPLE, "Gramps sample.ged"), (example, "example.gramps, exported by Gramps")]
        files += [(path, os.path.basename(path)) for path in sys.argv[2:]]
        failed = False
        print("| file | people (Gramps / ours) | families (Gramps / ours) | same names | same births"
              " | same deaths | same couples | same marriages | known differences | our warnings"
              " | Gramps s | ours s |")
        print("|---|---|---|---|---|---|---|---|---|---|---|---|")
        details = []
        for path, label in files:
            row, unexpected, known = compare(dump, path, home, label)
            print(f"| {row['file']} | {row['gramps_people']} / {row['our_people']} | "
                  f"{row['gramps_families']} / {row['our_families']} | {row['name']} | {row['birth']} | "
                  f"{row['death']} | {row['spouses']} | {row['marriage']} | "
                  f"{sum(len(cases) for cases in known.values())} | {row['warnings']} | "
                  f"{row['gramps_seconds']:.2f} | {row['our_seconds']:.3f} |")
            for why, cases in known.items():
                details.append(f"{label}: {len(cases)} known ({why}), e.g. {cases[0]}")
            for difference in unexpected:
                details.append(f"{label}: DIFFERENT {difference}")
                failed = True
        for line in details:
            print(line)
        return 1 if failed else 0
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
