#!/usr/bin/env python3
"""Sets our relationship words and family filters beside Gramps' own.

Gramps' example tree (example.gramps) is exported to GEDCOM by Gramps; Gramps' relationship
calculator (gramps.gen.relationship, English) names each person within six steps of the home
person, and its person filters (ancestors of, descendants of, descendant families of, people
related to) count theirs; relation_dump gives ours from the same GEDCOM file.

  compare_relations_with_gramps.py RELATION_DUMP [HOME_XREF]

Prints the counts side by side, then each kind of difference in the words with how many and an
example; exits 1 when a word differs in a way not listed in EXPLAINED, 77 when Gramps is not
installed.
"""
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

EXAMPLE = "/usr/share/doc/gramps/example/gramps/example.gramps"
GRAMPS_PYTHON = "/usr/lib/python3/dist-packages"
STEPS = 6

# Each known way Gramps' words differ from ours: a test of (ours, theirs), and why.
EXPLAINED = [
    (lambda ours, theirs: ours == "self" and theirs == "",
     "the home person: we say 'you', Gramps' single relationship nothing"),
    (lambda ours, theirs: "step" in theirs and
     normal(theirs.replace("step", "")) == normal(ours.replace(" or ", "/")),
     "a child link not by birth (Gramps' 'Custom relationship', _FREL/_MREL) makes Gramps call "
     "the line through it step-relatives; we read every CHIL as a child"),
    (lambda ours, theirs: ours.startswith("relative, ") and theirs == "",
     "we name a relative past one marriage by the steps between; Gramps' calculator names none"),
    (lambda ours, theirs: theirs == "" and any(word in ours for word in
                                              ("-in-law", "by marriage", "step", "'s ")),
     "an in-law that Gramps' single relationship leaves unnamed"),
    (lambda ours, theirs: normal(ours) == normal(theirs),
     "the same words, written otherwise: hyphens, 'great-great-' for 'second great ', "
     "'great-uncle' for 'granduncle', '3x' for 'third', numbers for number words"),
    (lambda ours, theirs: ours.startswith(("wife's ", "husband's ", "spouse's ")),
     "a spouse's relative: we say whose (\"wife's brother\"), Gramps adds \"-in-law\""),
    (lambda ours, theirs: ours.endswith(" by marriage") or ours.startswith("step-"),
     "a relative's spouse: we say \"by marriage\" or \"step-\", Gramps \"-in-law\" or \"step\""),
    (lambda ours, theirs: "half-" in theirs and theirs.replace("half-", "") == ours,
     "a child's link to one parent not given as by birth (a FAMC with _FREL birth and no "
     "_MREL) makes Gramps say half-; we read every CHIL as a child of both"),
    (lambda ours, theirs: "half-" in ours and "half-" not in theirs,
     "half-siblings by their families: Gramps calls children of one father in two families "
     "brothers where it finds one family without a mother"),
    (lambda ours, theirs: theirs.startswith("distant "),
     "Gramps says \"distant ...\" past its tables; we count on"),
    (lambda ours, theirs: " or " in ours and "/" in theirs,
     "a person of no recorded sex: Gramps writes 'uncle/aunt' (here also 'step'), we 'uncle or "
     "aunt'"),
]


def normal(words):
    """Both programs' spellings of one relationship, made alike."""
    words = words.lower().replace("-", " ")
    for number, ordinal in [(3, "third"), (4, "fourth"), (5, "fifth"), (6, "sixth"),
                            (7, "seventh"), (8, "eighth"), (9, "ninth"), (10, "tenth")]:
        words = words.replace(f"{number}x great", f"{ordinal} great")
        words = words.replace(f"{number} times removed", f"{['', 'once', 'twice', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten'][number]} times removed")
    words = words.replace("great great ", "second great ")
    words = re.sub(r"\bgreat (uncle|aunt|nephew|niece)", r"grand\1", words)
    words = re.sub(r"\bsecond grand(uncle|aunt|nephew|niece)", r"great grand\1", words)
    words = words.replace("step ", "step")
    words = words.replace(" or ", "/").replace("uncle/aunt", "uncle/aunt")
    words = re.sub(r"\bsibling\b", "sibling", words)
    return " ".join(words.split())


def gramps_side(ged, home_xref):
    """Gramps' words for everyone, and its filters' counts, from its own reading of ged."""
    sys.path.insert(0, GRAMPS_PYTHON)
    from gramps.gen.const import PLUGINS_DIR
    from gramps.gen.plug import BasePluginManager
    from gramps.gen.db.utils import import_as_dict
    from gramps.cli.user import User
    from gramps.gen.relationship import get_relationship_calculator
    from gramps.gen.filters import GenericFilter, rules
    BasePluginManager.get_instance().reg_plugins(PLUGINS_DIR, None, None)
    db = import_as_dict(ged, User())
    calculator = get_relationship_calculator()
    home = db.get_person_from_gramps_id(home_xref)
    words = {}
    for person in db.iter_people():
        words[person.gramps_id] = calculator.get_one_relationship(db, home, person)
    counts = {}
    for name, rule in [("ancestors", rules.person.IsAncestorOf([home_xref, "1"])),
                       ("descendants+spouses", rules.person.IsDescendantFamilyOf([home_xref, "1"])),
                       ("connected", rules.person.IsRelatedWith([home_xref]))]:
        chosen = GenericFilter()
        chosen.add_rule(rule)
        counts[name] = len(chosen.apply(db, db.iter_person_handles()))
    return words, counts


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if shutil.which("gramps") is None or not os.path.exists(EXAMPLE):
        print("Gramps is not installed: nothing to compare with")
        return 77
    dump, home_xref = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "I0044"
    home = tempfile.mkdtemp(prefix="quillmark-gramps-")
    try:
        env = dict(os.environ, HOME=home, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        ged = os.path.join(home, "example.ged")
        subprocess.run(["gramps", "-y", "-i", EXAMPLE, "-e", ged], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ours, our_counts = {}, {}
        result = subprocess.run([dump, ged, home_xref], capture_output=True, text=True,
                                check=True)
        for line in result.stdout.splitlines():
            cells = line.split("\t")
            if cells[0] == "count":
                our_counts[cells[1]] = int(cells[2])
            else:
                ours[cells[0]] = (int(cells[1]), cells[2])
        os.environ.update(HOME=home, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        stdout, devnull = sys.stdout, open(os.devnull, "w")
        sys.stdout = devnull  # Gramps' importer talks
        try:
            theirs, their_counts = gramps_side(ged, home_xref)
        finally:
            sys.stdout = stdout
        print(f"Home person {home_xref}; {len(ours)} people.")
        print("| filter | Gramps | ours |")
        print("|---|---|---|")
        for name in ["ancestors", "descendants+spouses", "connected"]:
            print(f"| {name} | {their_counts[name]} | {our_counts[name]} |")
        for name, count in our_counts.items():
            if name.startswith("relatives"):
                print(f"| {name} | (no such filter) | {count} |")
        near = [xref for xref, (steps, _) in ours.items() if 0 <= steps <= STEPS]
        same, explained, unexplained = 0, collections.defaultdict(list), []
        for xref in sorted(near):
            our_words, their_words = ours[xref][1], theirs.get(xref, "")
            if our_words == "you":
                our_words = "self"
            if our_words == their_words:
                same += 1
                continue
            for test, why in EXPLAINED:
                if test(our_words, their_words):
                    explained[why].append(f"{xref}: ours '{our_words}', Gramps '{their_words}'")
                    break
            else:
                unexplained.append(f"{xref}: ours '{our_words}', Gramps '{their_words}'")
        print(f"\nWithin {STEPS} steps: {len(near)} people, {same} in the same words, "
              f"{sum(map(len, explained.values()))} explained, {len(unexplained)} not.")
        for why, cases in explained.items():
            print(f"- {len(cases)}: {why}; e.g. {cases[0]}")
        for case in unexplained:
            print(f"- DIFFERENT {case}")
        return 1 if unexplained else 0
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
