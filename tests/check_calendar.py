#!/usr/bin/python3
"""Tavrin's calendar files as a calendar program reads them, through Debian's iCalendar parser.

check_calendar.py EXPECTED CALENDAR...

EXPECTED is a JSON object: "from" and "to", the first day and the day after the last one that
are looked at, and "events", an object with each event's UID and its "summary", "description"
and "dates", the days it must fall on between the two, in order. Each CALENDAR must hold exactly
these events, each an all-day event of one day on each of its dates and on no other day. Exits
with 1 and says what differs otherwise.
"""

import datetime
import json
import sys

import icalendar
import recurring_ical_events


def fail(message):
    print(f"check_calendar.py: {message}", file=sys.stderr)
    sys.exit(1)


def check(expected, path):
    with open(path, "rb") as file:
        data = file.read()
    calendar = icalendar.Calendar.from_ical(data)
    events = {str(event["UID"]): event for event in calendar.walk("VEVENT")}
    if sorted(events) != sorted(expected["events"]):
        fail(f"{path}: the events {sorted(events)}, not {sorted(expected['events'])}")
    start = datetime.date.fromisoformat(expected["from"])
    end = datetime.date.fromisoformat(expected["to"])
    days = {uid: [] for uid in events}
    for occurrence in recurring_ical_events.of(calendar).between(start, end):
        begin = occurrence["DTSTART"].dt
        if isinstance(begin, datetime.datetime):
            fail(f"{path}: {occurrence['UID']} is not an all-day event")
        finish = occurrence["DTEND"].dt if "DTEND" in occurrence else (
            begin + occurrence["DURATION"].dt)
        if finish - begin != datetime.timedelta(days=1):
            fail(f"{path}: {occurrence['UID']} on {begin} lasts until {finish}")
        days[str(occurrence["UID"])].append(begin.isoformat())
    for uid, event in events.items():
        wanted = expected["events"][uid]
        for name in ("summary", "description"):
            if str(event[name.upper()]) != wanted[name]:
                fail(f"{path}: {uid}'s {name} is {str(event[name.upper()])!r}, "
                     f"not {wanted[name]!r}")
        found = sorted(days[uid])
        if found != wanted["dates"]:
            missing = sorted(set(wanted["dates"]) - set(found))
            extra = sorted(set(found) - set(wanted["dates"]))
            fail(f"{path}: {uid} ({wanted['summary']!r}) misses {missing[:5]} and falls on "
                 f"{extra[:5]} besides")


def main():
    if len(sys.argv) < 3:
        fail("usage: check_calendar.py EXPECTED CALENDAR...")
    with open(sys.argv[1], encoding="utf-8") as file:
        expected = json.load(file)
    for path in sys.argv[2:]:
        check(expected, path)


if __name__ == "__main__":
    main()
