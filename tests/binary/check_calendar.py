#!/usr/bin/python3
"""The exported calendar read back by Python's icalendar, independently of libical.

Writes the export test family with pafgen, exports its birthdays and anniversaries as
quillmark export does for a user, and checks the events: their count, summaries, all-day dates,
UIDs that stay the same across two exports, and the yearly recurrence expanded by dateutil for
2027 (29 February falls on the 28th) and 2028 (on the 29th), a date without a year and an
"about" date. Then, on the export cases' family: the calendar's name from directories named
"Smith, Jones; Müller" and with a Latin-1 byte, a year past 3000, UIDs that a copy keeps, the
ages of one who died and of a qualified year, and the CSV read by Python's csv module with the
formula guard.

    check_calendar.py QUILLMARK PAFGEN DESCRIPTION CASES
"""
import csv
import datetime
import io
import os
import shutil
import subprocess
import sys
import tempfile

import icalendar
from dateutil import rrule


def export(quillmark, directory, *options, start="2026-12-22"):
    # Every birthday unless a list is named: the default lists are the living's.
    lists = [] if "--list" in options else ["--list", "birthdays"]
    result = subprocess.run(
        [quillmark, "export", "--from", start, *lists, *options, directory],
        stdin=subprocess.DEVNULL, capture_output=True, check=False)
    if result.returncode != 0 or result.stderr:
        raise AssertionError(f"export {options} ended {result.returncode}: {result.stderr!r}")
    return result.stdout


def events(text):
    calendar = icalendar.Calendar.from_ical(text)
    return calendar, {str(event["SUMMARY"]): event for event in calendar.walk("VEVENT")}


def days(event, first, last):
    start = event.decoded("DTSTART")
    rule = event["RRULE"].to_ical().decode()
    expansion = rrule.rrulestr(rule, dtstart=datetime.datetime.combine(start, datetime.time()))
    return [day.date() for day in expansion.between(
        datetime.datetime(first, 1, 1), datetime.datetime(last, 12, 31, 23, 59), inc=True)]


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def main(quillmark, pafgen, description):
    with tempfile.TemporaryDirectory() as directory:
        subprocess.run([pafgen, description, directory], check=True, capture_output=True)

        first = export(quillmark, directory)
        check(first == export(quillmark, directory), "two exports of one database differ")
        calendar, by_summary = events(first)
        check(str(calendar["VERSION"]) == "2.0", "VERSION")
        check(str(calendar["CALSCALE"]) == "GREGORIAN", "CALSCALE")
        check(str(calendar["PRODID"]).startswith("-//Quillmark//"), "PRODID")
        check(str(calendar["X-WR-CALNAME"]).startswith("All birthdays ("), "X-WR-CALNAME")

        all_events = calendar.walk("VEVENT")
        check(len(all_events) == 8, f"{len(all_events)} events, not 8")
        check(len({str(event["UID"]) for event in all_events}) == 8, "UIDs not unique")
        expected = {"* Emma WEBER 1927", "Birthday: Zoë ÄBEL", "Birthday: Paul OLD",
                    "* Johann Georg WEBER about 1851/1852", "* Oskar WEBER 1932",
                    "Birthday: Karl MÜLLER", "* Elisabeth SCHÄFER",
                    "Birthday: Anna MÜLLER"}
        check(set(by_summary) == expected, f"summaries {sorted(by_summary)}")
        for event in all_events:
            start, end = event.decoded("DTSTART"), event.decoded("DTEND")
            check(type(start) is datetime.date, f"{event['SUMMARY']}: not all day")
            check(end - start == datetime.timedelta(days=1), f"{event['SUMMARY']}: not one day")
            check(str(event["TRANSP"]) == "TRANSPARENT", f"{event['SUMMARY']}: TRANSP")

        karl = by_summary["Birthday: Karl MÜLLER"]
        check(karl.decoded("DTSTART") == datetime.date(1948, 2, 29), "Karl's start")
        check(days(karl, 2027, 2028) == [datetime.date(2027, 2, 28), datetime.date(2028, 2, 29)],
              f"Karl's birthdays {days(karl, 2027, 2028)}")

        elisabeth = by_summary["* Elisabeth SCHÄFER"]
        check(elisabeth.decoded("DTSTART").year == 2000, "a date without a year starts in 2000")
        check("year unknown" in str(elisabeth["DESCRIPTION"]), "year unknown not said")
        check(days(elisabeth, 2027, 2028) == [datetime.date(2027, 7, 4), datetime.date(2028, 7, 4)],
              "Elisabeth's birthdays")

        johann = by_summary["* Johann Georg WEBER about 1851/1852"]
        check(str(johann["DESCRIPTION"]) == "Born about 10 February 1851/1852, died 1925; record 1",
              f"about date: {johann['DESCRIPTION']!r}")

        # The UIDs are those of the first export in a later export of the list of the living.
        _, living = events(export(quillmark, directory, "--list", "living-birthdays"))
        check(str(living["Birthday: Anna MÜLLER"]["UID"]) ==
              str(by_summary["Birthday: Anna MÜLLER"]["UID"]), "UIDs of the two lists differ")

        _, marriages = events(export(quillmark, directory, "--list", "anniversaries"))
        unknown = marriages["Unknown and Elisabeth SCHÄFER married 1976, until 1983"]
        check(days(unknown, 2027, 2028) == [datetime.date(2027, 2, 28),
                                           datetime.date(2028, 2, 29)], "29 February wedding")

        _, years = events(export(quillmark, directory, "--list", "anniversaries", "--years", "1"))
        golden = years.get("Karl and Anna MÜLLER: 50th wedding anniversary")
        check(golden is not None, f"no golden wedding in {sorted(years)}")
        check(golden.decoded("DTSTART") == datetime.date(2027, 1, 2), "golden wedding's day")
        check("RRULE" not in golden, "an event of one year recurs")
    print("calendar checked: 8 birthdays, 29 February, year unknown, about, UIDs, --years")


def check_cases(quillmark, pafgen, description):
    with tempfile.TemporaryDirectory() as root:
        cases = os.path.join(root, "cases")
        subprocess.run([pafgen, description, cases], check=True, capture_output=True)
        original = export(quillmark, cases)
        for name, shown in (("Smith, Jones; Müller", "Smith, Jones; Müller"),
                            (b"Caf\xe9", "Caf\ufffd")):
            directory = os.path.join(os.fsencode(root), os.fsencode(name))
            shutil.copytree(cases, os.fsdecode(directory))
            text = export(quillmark, os.fsdecode(directory))
            text.decode("utf-8")  # raises when the calendar is not UTF-8
            calendar, by_summary = events(text)
            check(str(calendar["X-WR-CALNAME"]) == f"All birthdays ({shown})",
                  f"calendar name {calendar['X-WR-CALNAME']!r}")
            # A copy keeps the UIDs.
            _, first = events(original)
            check({str(e["UID"]) for e in first.values()} ==
                  {str(e["UID"]) for e in by_summary.values()}, "a copy's UIDs differ")

        _, by_summary = events(original)
        far = by_summary["Birthday: Di FAR"]
        check(far.decoded("DTSTART") == datetime.date(3001, 3, 15), "the year 3001")

        _, years = events(export(quillmark, cases, "--years", "2", start="2027-02-27"))
        check("* Ann DEAD born 1927, 100 years ago" in years, "the age of one who died")
        check("Bob QUALIFIED born after 1937" in years, "a qualified year")
        check("Eve WED turns 77" in years, "a living age")
        future = [e for s, e in years.items() if "Cy FUTURE" in s]
        check([e.decoded("DTSTART") for e in future] == [datetime.date(2028, 3, 1)],
              "a birth listed before its own year")

        rows = list(csv.reader(io.StringIO(
            export(quillmark, cases, "--format", "csv", start="2027-03-02").decode("utf-8"),
            newline="")))
        check(rows[0] == ["list", "month", "day", "year", "date", "RIN", "name", "age"],
              f"CSV heading {rows[0]}")
        by_record = {row[5]: row for row in rows[1:]}
        check(by_record["5"][6] == "'=1+1 FORMULA", f"formula guard {by_record['5']}")
        check(by_record["5"][7] == "47", "an age")
        check(by_record["1"][7] == "", "an age for one who died")
        check(by_record["2"][7] == "", "an age for a qualified year")
        check(by_record["3"][7] == "", "an age before the birth")
    print("export cases checked: names of directories, 3001, copied UIDs, ages, CSV guard")


if __name__ == "__main__":
    main(*sys.argv[1:4])
    check_cases(sys.argv[1], sys.argv[2], sys.argv[4])
