#!/usr/bin/python3
"""The exported contacts read back by Python's vobject and by khard.

Writes a GEDCOM tree of the shapes a contact takes (a couple, a 29 February, a birth without a
year, a name with a comma, a semicolon and a backslash, a name longer than a line in accented
letters, an "about" year, a spouse with no birth, one who died, one past the living years, and
an ended marriage), exports it as vCards as a user does, and checks: the file's lines (CR LF,
at most 75 octets, folded only between characters), one card for each living person and none
for the others, each card's names and dates as vobject reads them, UIDs that another export
and a copy of the file keep, and khard, given one card a file as a vdir holds them, listing
every card and their birthdays and anniversaries.

    check_contacts.py QUILLMARK
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import vobject

TREE = """0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Anna /Müller/
1 BIRT
2 DATE 25 DEC 1950
0 @I2@ INDI
1 NAME Karl /Müller/
1 BIRT
2 DATE 29 FEB 1948
0 @I3@ INDI
1 NAME Jo;hn, the \\ Elder /Zieliński/
1 BIRT
2 DATE 4 JUL
0 @I4@ INDI
1 NAME Ann /Dead/
1 BIRT
2 DATE 1 JAN 1950
1 DEAT Y
0 @I5@ INDI
1 NAME Gus /Old/
1 BIRT
2 DATE 1 JAN 1900
0 @I6@ INDI
1 NAME Maximiliane Friederike Wilhelmine Henriette /Müller-Lüdenscheidt von Österreich/
1 BIRT
2 DATE ABT 3 MAR 1960
0 @I7@ INDI
1 NAME Otto /Ohne/
0 @F1@ FAM
1 HUSB @I2@
1 WIFE @I1@
1 MARR
2 DATE 2 JAN 1977
0 @F2@ FAM
1 HUSB @I7@
1 WIFE @I6@
1 MARR
2 DATE 1 MAY 1990
0 @F3@ FAM
1 HUSB @I5@
1 WIFE @I4@
1 MARR
2 DATE 1 JUN 1940
0 TRLR
"""

LONG = "Maximiliane Friederike Wilhelmine Henriette MÜLLER-LÜDENSCHEIDT VON ÖSTERREICH"

# FN: (N's family and given names, BDAY, ANNIVERSARY); None where the card has none.
EXPECTED = {
    "Anna MÜLLER": ("MÜLLER", "Anna", "19501225", "19770102"),
    "Karl MÜLLER": ("MÜLLER", "Karl", "19480229", "19770102"),
    "Jo;hn, the \\ Elder ZIELIŃSKI": ("ZIELIŃSKI", "Jo;hn, the \\ Elder", "--0704", None),
    LONG: ("MÜLLER-LÜDENSCHEIDT VON ÖSTERREICH", "Maximiliane Friederike Wilhelmine Henriette",
           "--0303", "19900501"),
    "Otto OHNE": ("OHNE", "Otto", None, "19900501"),
}


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def export(quillmark, tree, *options):
    result = subprocess.run(
        [quillmark, "export", "--format", "vcf", "--from", "2027-01-01", *options, tree],
        stdin=subprocess.DEVNULL, capture_output=True, check=False)
    check(result.returncode == 0, f"export {options} ended {result.returncode}: {result.stderr!r}")
    return result.stdout


def check_lines(data):
    check(data.endswith(b"\r\n"), "the file does not end with CR LF")
    lines = data[:-2].split(b"\r\n")
    check(all(b"\n" not in line and b"\r" not in line for line in lines), "a bare line end")
    check(all(len(line) <= 75 for line in lines), "a line longer than 75 octets")
    for line in lines:
        line.decode("utf-8")  # a fold inside a character would not decode
    check(any(line.startswith(b" ") for line in lines), "the long name is not folded")


def read_cards(data):
    cards = {}
    for card in vobject.readComponents(data.decode("utf-8")):
        check(card.version.value == "4.0", f"{card.fn.value}: version {card.version.value}")
        name = card.n.value
        bday = card.contents.get("bday")
        anniversary = card.contents.get("anniversary")
        cards[card.fn.value] = (name.family, name.given,
                                bday[0].value if bday else None,
                                anniversary[0].value if anniversary else None)
        cards[card.fn.value + " uid"] = card.uid.value
    return cards


def check_khard(data, root):
    """khard reads a vdir: one card a file."""
    book = os.path.join(root, "book")
    os.makedirs(book)
    text = data.decode("utf-8")
    for number, card in enumerate(re.findall(r"BEGIN:VCARD\r\n.*?END:VCARD\r\n", text, re.S)):
        with open(os.path.join(book, f"{number}.vcf"), "w", encoding="utf-8", newline="") as file:
            file.write(card)
    config = os.path.join(root, "khard.conf")
    with open(config, "w", encoding="utf-8") as file:
        file.write(f"[addressbooks]\n[[family]]\npath = {book}\n")
    environment = dict(os.environ, XDG_CONFIG_HOME=root, XDG_DATA_HOME=root, LC_ALL="C.UTF-8")

    def khard(*arguments):
        result = subprocess.run(["khard", "-c", config, *arguments], capture_output=True,
                                env=environment, check=False, stdin=subprocess.DEVNULL)
        check(result.returncode == 0, f"khard {arguments}: {result.stderr!r}")
        return result.stdout.decode("utf-8")

    # khard stops at a card it cannot read (without --skip-unparsable).
    listed = khard("list", "--parsable")
    check(len(listed.strip().split("\n")) == len(EXPECTED), f"khard lists {listed!r}")
    # khard holds a date without a year as one in 1900, and shows it as --MM-DD.
    birthdays = set(khard("birthdays", "--parsable").strip().split("\n"))
    check(birthdays == {"1950.12.25\tAnna MÜLLER", "1948.02.29\tKarl MÜLLER",
                        "1900.07.04\tJo;hn, the \\ Elder ZIELIŃSKI", f"1900.03.03\t{LONG}"},
          f"khard's birthdays {birthdays}")
    john = khard("show", "--format", "yaml", "Zieliński")
    check("Birthday: --07-04" in john, f"khard's year-less birthday {john!r}")
    otto = khard("show", "--format", "yaml", "Otto")
    check("Anniversary: '1990-05-01'" in otto, f"khard's anniversary {otto!r}")


def main(quillmark):
    with tempfile.TemporaryDirectory() as root:
        tree = os.path.join(root, "family.ged")
        with open(tree, "w", encoding="utf-8") as file:
            file.write(TREE)
        data = export(quillmark, tree, "--list", "birthdays", "--list", "anniversaries")
        check_lines(data)
        cards = read_cards(data)
        got = {name: value for name, value in cards.items() if not name.endswith(" uid")}
        check(got == EXPECTED, f"cards {got}")
        uids = [value for name, value in cards.items() if name.endswith(" uid")]
        check(len(set(uids)) == len(uids), "two cards share a UID")
        check(all(re.fullmatch(r"urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                               r"[0-9a-f]{12}", uid) for uid in uids), f"UIDs {uids}")

        # The same cards again, and from a copy of the tree under another name.
        copy = os.path.join(root, "copy.ged")
        shutil.copy(tree, copy)
        check(export(quillmark, copy, "--list", "birthdays", "--list", "anniversaries") == data,
              "a copy's cards differ")
        # The living lists' names give the same cards; a birthday list alone only birthdays.
        check(export(quillmark, tree, "--list", "living-birthdays", "--list",
                     "current-anniversaries") == data, "the lists of the living differ")
        births = read_cards(export(quillmark, tree, "--list", "birthdays"))
        check(births["Anna MÜLLER"] == ("MÜLLER", "Anna", "19501225", None), f"{births}")
        check("Otto OHNE" not in births, "a card without a listed date")
        check_khard(data, os.path.join(root, "khard"))
    print(f"contacts checked: {len(EXPECTED)} cards by vobject and khard, lines, UIDs")


if __name__ == "__main__":
    main(sys.argv[1])
