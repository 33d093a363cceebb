#!/usr/bin/python3
"""The exported calendar read back by Python's icalendar, independently of libical.

Writes the export test family with pafgen, exports its birthdays and anniversaries as
quillmark export does for a user, and checks the events: their count, summaries, all-day dates,
UIDs that stay the same across two exports, and the yearly recurrence expanded by dateutil for
2027 (29 February falls on the 28th) and 2028 (on the 29th), a date without a year and an
"about" date.

    check_calendar.py QUILLMARK PAFGEN DESCRIPTION
"""
import datetime
import subprocess
import sys
import tempfile

import icalendar
from dateutil import rrule


def export(quillmark, directory, *options):
    result = subprocess.run(
        [quillmark, "export", "--from", "2026-12-22", *options, directory],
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
        expected = {"Birthday: Emma WEBER", "Birthday: Zoë ÄBEL", "Birthday: Paul OLD",
                    "Birthday: Johann Georg WEBER", "Birthday: Oskar WEBER",
                    "Birthday: Karl MÜLLER", "Birthday: Elisabeth SCHÄFER",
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

        elisabeth = by_summary["Birthday: Elisabeth SCHÄFER"]
        check(elisabeth.decoded("DTSTART").year == 2000, "a date without a year starts in 2000")
        check("year unknown" in str(elisabeth["DESCRIPTION"]), "year unknown not said")
        check(days(elisabeth, 2027, 2028) == [datetime.date(2027, 7, 4), datetime.date(2028, 7, 4)],
              "Elisabeth's birthdays")

        johann = by_summary["Birthday: Johann Georg WEBER"]
        check(str(johann["DESCRIPTION"]) == "Born about 10 February 1851/1852; record 1",
              f"about date: {johann['DESCRIPTION']!r}")

        # The UIDs are those of the first export in a later export of the list of the living.
        _, living = events(export(quillmark, directory, "--list", "living-birthdays"))
        check(str(living["Birthday: Anna MÜLLER"]["UID"]) ==
              str(by_summary["Birthday: Anna MÜLLER"]["UID"]), "UIDs of the two lists differ")

        _, marriages = events(export(quillmark, directory, "--list", "anniversaries"))
        unknown = marriages["Wedding anniversary: Unknown and Elisabeth SCHÄFER"]
        check(days(unknown, 2027, 2028) == [datetime.date(2027, 2, 28),
                                           datetime.date(2028, 2, 29)], "29 February wedding")

        _, years = events(export(quillmark, directory, "--list", "anniversaries", "--years", "1"))
        golden = years.get("Karl and Anna MÜLLER: 50th wedding anniversary")
        check(golden is not None, f"no golden wedding in {sorted(years)}")
        check(golden.decoded("DTSTART") == datetime.date(2027, 1, 2), "golden wedding's day")
        check("RRULE" not in golden, "an event of one year recurs")
    print("calendar checked: 8 birthdays, 29 February, year unknown, about, UIDs, --years")


if __name__ == "__main__":
    main(*sys.argv[1:])
