#!/usr/bin/python3
"""What is coming up, read by the tools people run each morning: remind(1) and calendar(1).

Writes the export test family with pafgen and a GEDCOM tree whose names hold what either tool
would read as its own syntax ("%", "[", "\\"), runs quillmark upcoming with --format remind and
--format calendar as a user's crontab does, and runs remind and calendar on the files: each
must show every line of the text format on its day, with its text whole, and nothing else.

    check_daily_tools.py QUILLMARK PAFGEN DESCRIPTION
"""
import datetime
import os
import subprocess
import sys
import tempfile

TREE = """0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Per%cy [the] Back\\slash /Odd/
1 BIRT
2 DATE 24 DEC 1960
0 TRLR
"""

MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def run(command, environment=None):
    result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, check=False,
                            env=environment)
    check(result.returncode == 0, f"{command} ended {result.returncode}: {result.stderr!r}")
    return result.stdout.decode("utf-8")


def expected_lines(quillmark, database, options):
    """The text format's lines as (year, month, day, text)."""
    lines = []
    for line in run([quillmark, "upcoming", *options, database]).splitlines():
        _weekday, day, month, year = line[:16].split()
        lines.append((int(year), MONTHS.index(month) + 1, int(day), line[17:]))
    return lines


def check_tools(quillmark, database, options, root, environment):
    expected = expected_lines(quillmark, database, options)
    check(expected, f"nothing comes up with {options}")

    reminders = os.path.join(root, "family.rem")
    with open(reminders, "w", encoding="utf-8") as file:
        file.write(run([quillmark, "upcoming", "--format", "remind", *options, database]))
    # remind -s: its simple calendar of the months from the first day's, one line a reminder
    # ("2026/12/25 * * * * Anna MÜLLER turns 76").
    first = expected[0]
    shown = run(["remind", "-s3", reminders, f"{first[0]}-{first[1]:02}-01"], environment)
    got = []
    for line in shown.splitlines():
        date, _, _, _, _, text = line.split(" ", 5)
        year, month, day = (int(part) for part in date.split("/"))
        got.append((year, month, day, text))
    check(got == expected, f"remind shows {got}, not {expected}")

    calendar_file = os.path.join(root, "calendar")
    with open(calendar_file, "w", encoding="utf-8") as file:
        file.write(run([quillmark, "upcoming", "--format", "calendar", *options, database]))
    # calendar -t: the first day as today, -A the days after it; "Dec 25 \tAnna MÜLLER turns 76".
    start = options[options.index("--from") + 1]
    after = (datetime.date(*expected[-1][:3]) - datetime.date.fromisoformat(start)).days
    shown = run(["calendar", "-f", calendar_file, "-t", start.replace("-", ""), "-A",
                 str(after), "-B", "0"], environment)
    got = []
    for line in shown.splitlines():
        date, text = line.split("\t", 1)
        month, day = date.split()
        got.append((MONTHS.index(month) + 1, int(day), text))
    check(got == [(month, day, text) for _, month, day, text in expected],
          f"calendar shows {got}, not {expected}")


def main(quillmark, pafgen, description):
    # Tools' own month names and dates in the C locale, the texts in UTF-8; no one's files.
    with tempfile.TemporaryDirectory() as root:
        environment = dict(os.environ, LC_ALL="C.UTF-8", HOME=root)
        family = os.path.join(root, "family")
        subprocess.run([pafgen, description, family], check=True, capture_output=True)
        # Across the year's end, with a moved 29 February and every list.
        check_tools(quillmark, family, ["--from", "2026-12-22", "--list", "birthdays", "--list",
                                        "anniversaries", "--list", "deaths"], root, environment)
        check_tools(quillmark, family, ["--from", "2027-02-20", "--days", "10"], root,
                    environment)
        tree = os.path.join(root, "odd.ged")
        with open(tree, "w", encoding="utf-8") as file:
            file.write(TREE)
        check_tools(quillmark, tree, ["--from", "2026-12-20", "--days", "7"], root, environment)

        # An empty window writes nothing, for either tool.
        for form in ("remind", "calendar"):
            check(run([quillmark, "upcoming", "--format", form, "--from", "2026-06-01", "--days",
                       "1", tree]) == "", f"an empty {form} file is not empty")
    print("daily tools checked: remind and calendar show every line on its day")


if __name__ == "__main__":
    main(*sys.argv[1:4])
