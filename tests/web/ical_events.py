#!/usr/bin/env python3
"""Reads an iCalendar file with the icalendar library and prints one line per
event: start|end|summary|location (times in ISO form)."""
import sys

from icalendar import Calendar

with open(sys.argv[1], 'rb') as f:
    cal = Calendar.from_ical(f.read())
for ev in cal.walk('VEVENT'):
    print('|'.join([ev.decoded('DTSTART').isoformat(), ev.decoded('DTEND').isoformat(),
                    str(ev.get('SUMMARY')), str(ev.get('LOCATION'))]))
