#!/usr/bin/python3
"""The reminders of an exported calendar read back by two calendar programs' readers.

Writes the export test family with pafgen and exports the birthdays of the living with
reminders, as a user does. Python's icalendar reads each alarm: a DISPLAY alarm whose
description names the person and the occasion. When each goes off is worked out from the
event's day in 2027 (29 February falls on the 28th) and the alarm's trigger, and compared with
what the options say. khal (its own import into a calendar directory, its list, and its reading
of the events' alarms) must find the same alarms on the same days.

    check_reminders.py QUILLMARK PAFGEN DESCRIPTION
"""
import datetime
import os
import subprocess
import sys
import tempfile

import icalendar
import pytz
from dateutil import rrule
from khal.khalendar.event import Event as KhalEvent


def export(quillmark, directory, *options):
    result = subprocess.run(
        [quillmark, "export", "--from", "2027-01-01", "--list", "living-birthdays", *options,
         directory], stdin=subprocess.DEVNULL, capture_output=True, check=False)
    if result.returncode != 0 or result.stderr:
        raise AssertionError(f"export {options} ended {result.returncode}: {result.stderr!r}")
    return result.stdout


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def day_in(event, year):
    """The event's day in year, as its yearly rule has it."""
    start = event.decoded("DTSTART")
    if "RRULE" not in event:
        return start if start.year == year else None
    expansion = rrule.rrulestr(event["RRULE"].to_ical().decode(),
                               dtstart=datetime.datetime.combine(start, datetime.time()))
    days = expansion.between(datetime.datetime(year, 1, 1),
                             datetime.datetime(year, 12, 31, 23, 59), inc=True)
    return days[0].date() if days else None


def alarm_times(event, year):
    """When the event's alarms go off in year: the start of its day plus each trigger."""
    midnight = datetime.datetime.combine(day_in(event, year), datetime.time())
    return [midnight + alarm.decoded("TRIGGER") for alarm in event.walk("VALARM")]


def check_icalendar(text):
    calendar = icalendar.Calendar.from_ical(text)
    events = {str(event["SUMMARY"]): event for event in calendar.walk("VEVENT")}
    check(set(events) == {"Birthday: Zoë ÄBEL", "Birthday: Karl MÜLLER", "Birthday: Anna MÜLLER"},
          f"summaries {sorted(events)}")
    for summary, event in events.items():
        alarms = event.walk("VALARM")
        check([str(a["ACTION"]) for a in alarms] == ["DISPLAY"] * 4, f"{summary}: actions")
        check([str(a["DESCRIPTION"]) for a in alarms] ==
              [f"{summary}, in 3 days", f"{summary}, in 1 week", f"{summary}, in 12 hours",
               f"{summary}, today"], f"{summary}: descriptions")
    at = datetime.datetime
    expected = {
        # 3d and 1w at 08:30 that many days before, 12h at noon the day before, 0d on the day.
        "Birthday: Karl MÜLLER": [at(2027, 2, 25, 8, 30), at(2027, 2, 21, 8, 30),
                                  at(2027, 2, 27, 12, 0), at(2027, 2, 28, 8, 30)],
        "Birthday: Anna MÜLLER": [at(2027, 12, 22, 8, 30), at(2027, 12, 18, 8, 30),
                                  at(2027, 12, 24, 12, 0), at(2027, 12, 25, 8, 30)],
        # Across the year's start: the alarms of 3 January 2027 go off in December 2026.
        "Birthday: Zoë ÄBEL": [at(2026, 12, 31, 8, 30), at(2026, 12, 27, 8, 30),
                               at(2027, 1, 2, 12, 0), at(2027, 1, 3, 8, 30)],
    }
    for summary, times in expected.items():
        check(alarm_times(events[summary], 2027) == times,
              f"{summary}: alarms at {alarm_times(events[summary], 2027)}")
    return events


def check_khal(text, events, root):
    """khal imports the calendar, lists each event with its alarm mark, and reads the alarms
    as icalendar does."""
    calendar_directory = os.path.join(root, "family")
    os.makedirs(calendar_directory)
    config = os.path.join(root, "khal.conf")
    with open(config, "w", encoding="utf-8") as file:
        file.write(f"[calendars]\n[[family]]\npath = {calendar_directory}\n"
                   "[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                   "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                   "longdatetimeformat = %Y-%m-%d %H:%M\n"
                   "local_timezone = Europe/Berlin\ndefault_timezone = Europe/Berlin\n"
                   f"[sqlite]\npath = {os.path.join(root, 'khal.db')}\n")
    calendar_file = os.path.join(root, "family.ics")
    with open(calendar_file, "wb") as file:
        file.write(text)
    environment = dict(os.environ, XDG_CONFIG_HOME=root, XDG_DATA_HOME=root, LC_ALL="C.UTF-8")

    def khal(*arguments):
        result = subprocess.run(["khal", "-c", config, *arguments], capture_output=True,
                                env=environment, check=False, stdin=subprocess.DEVNULL)
        check(result.returncode == 0, f"khal {arguments}: {result.stderr!r}")
        return result.stdout.decode("utf-8")

    khal("import", "--batch", "-a", "family", calendar_file)
    listed = khal("list", "--format", "{start} {title}{alarm-symbol}", "--day-format", "",
                  "2027-01-01", "2027-12-31").split("\n")
    for line in ("2027-01-03 Birthday: Zoë ÄBEL ⏰", "2027-02-28 Birthday: Karl MÜLLER ⏰",
                 "2027-12-25 Birthday: Anna MÜLLER ⏰"):
        check(line in listed, f"khal lists no {line!r} in {listed}")

    zone = pytz.timezone("Europe/Berlin")
    locale = {"local_timezone": zone, "default_timezone": zone, "timeformat": "%H:%M",
              "dateformat": "%Y-%m-%d", "longdateformat": "%Y-%m-%d",
              "datetimeformat": "%Y-%m-%d %H:%M", "longdatetimeformat": "%Y-%m-%d %H:%M",
              "unicode_symbols": True}
    for name in os.listdir(calendar_directory):
        with open(os.path.join(calendar_directory, name), encoding="utf-8") as file:
            event = KhalEvent.fromString(file.read(), locale=locale, calendar="family")
        ours = events[event.summary]
        check(event.allday, f"{event.summary}: not all day for khal")
        check([(delta, str(description)) for delta, description in event.alarms] ==
              [(a.decoded("TRIGGER"), str(a["DESCRIPTION"])) for a in ours.walk("VALARM")],
              f"{event.summary}: khal's alarms {event.alarms}")


def main(quillmark, pafgen, description):
    with tempfile.TemporaryDirectory() as root:
        directory = os.path.join(root, "family")
        subprocess.run([pafgen, description, directory], check=True, capture_output=True)
        text = export(quillmark, directory, "--remind", "3d", "--remind", "1w", "--remind",
                      "12h", "--remind", "0d", "--remind-at", "08:30")
        events = check_icalendar(text)
        check_khal(text, events, os.path.join(root, "khal"))

        # By default the day's alarms go off at 09:00; with --years each event has its own.
        plain = icalendar.Calendar.from_ical(export(quillmark, directory, "--remind", "1d"))
        anna = [e for e in plain.walk("VEVENT") if str(e["SUMMARY"]) == "Birthday: Anna MÜLLER"]
        check(alarm_times(anna[0], 2027) == [datetime.datetime(2027, 12, 24, 9, 0)],
              "the default time of day")
        years = icalendar.Calendar.from_ical(
            export(quillmark, directory, "--remind", "1d", "--years", "1"))
        karl = [e for e in years.walk("VEVENT") if "Karl" in str(e["SUMMARY"])]
        check(len(karl) == 1 and alarm_times(karl[0], 2027) == [
            datetime.datetime(2027, 2, 27, 9, 0)], "a --years event's alarm")
        check(str(karl[0].walk("VALARM")[0]["DESCRIPTION"]) ==
              "Karl MÜLLER turns 79 (29 Feb), tomorrow", "a --years alarm's words")
    print("reminders checked: 4 alarms of 3 events by icalendar and khal, default time, --years")


if __name__ == "__main__":
    main(*sys.argv[1:4])
