# SPDX-License-Identifier: GPL-3.0-or-later
"""What Orca said, read from its debug file as it is written, and the transcript made of it.

Orca's debug file holds one entry per event, each opening with the time of day
("12:34:56.789012 - "); a line break inside an entry continues on a line indented by 18
blanks. An utterance is an entry "SPEECH OUTPUT: 'text'" followed by the voice it used.

The transcript: one line per utterance or key, in order, each opening with the seconds since the
player was started; a key the reader pressed is ">> " and the step, an utterance is its text
with a line break inside it written "\\n" (a carriage return "\\r", a backslash "\\\\").
Lines opening with "#" are comments.
"""
import datetime
import re

ENTRY = re.compile(r"^(\d\d):(\d\d):(\d\d(?:\.\d+)?) - (.*)$", re.S)
CONTINUED = " " * 18
SPOKEN = re.compile(r"^SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\{.*\}$", re.S)
HALF_A_DAY = 12 * 3600


def clock_now():
    now = datetime.datetime.now()
    return now.hour * 3600 + now.minute * 60 + now.second + now.microsecond / 1e6


class OrcaLog:
    """Follows Orca's debug file: the utterances so far, with the keys marked between them.
    Each line is the same clock as Orca's: the time of day in seconds."""

    def __init__(self, path):
        self.path = path
        self.lines = []  # (seconds, "said" or "key", text)
        self.said = 0
        self.origin = None
        self._offset = 0
        self._partial = b""
        self._entry = None

    def mark(self, step, origin=False):
        self.lines.append((clock_now(), "key", step))
        if origin:
            self.origin = self.lines[-1][0]

    def poll(self):
        """Reads what Orca has written since; the number of utterances so far."""
        try:
            with open(self.path, "rb") as f:
                f.seek(self._offset)
                data = f.read()
        except FileNotFoundError:
            return self.said
        self._offset += len(data)
        *complete, self._partial = (self._partial + data).split(b"\n")
        for line in complete:
            self._read_line(line.decode("utf-8", errors="replace"))
        return self.said

    def _read_line(self, line):
        if self._entry is not None and line.startswith(CONTINUED):
            self._entry[1].append(line[len(CONTINUED):])
            return
        self._end_entry()
        match = ENTRY.match(line)
        if match:
            hours, minutes, seconds, text = match.groups()
            self._entry = (int(hours) * 3600 + int(minutes) * 60 + float(seconds), [text])

    def _end_entry(self):
        """An entry ends where the next begins: only then are its continued lines all read."""
        if self._entry is None:
            return
        seconds, parts = self._entry
        self._entry = None
        spoken = SPOKEN.match("\n".join(parts))
        if spoken:
            self.lines.append((seconds, "said", spoken.group(1)))
            self.said += 1

    def write(self, path):
        self._end_entry()
        origin = self.origin if self.origin is not None else 0.0
        lines = sorted(self.lines, key=lambda line: line[0])  # keys and speech, one clock
        with open(path, "w", encoding="utf-8") as f:
            for seconds, kind, text in lines:
                f.write(transcript_line(since(origin, seconds), kind, text) + "\n")


def since(origin, seconds):
    """Seconds from origin; a time of day past midnight is the next day's."""
    delta = seconds - origin
    return delta + 24 * 3600 if delta < -HALF_A_DAY else delta


def transcript_line(seconds, kind, text):
    if kind == "key":
        return f"{seconds:8.3f} >> {text}"
    escaped = text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")
    return f"{seconds:8.3f}    " + escaped


TRANSCRIPT_LINE = re.compile(r"^ *(-?\d+\.\d+) (?:>> (.*)|   (.*))$", re.S)


def read_transcript(path):
    """The transcript's lines as (seconds, "said" or "key", text)."""
    lines = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            match = TRANSCRIPT_LINE.match(line.rstrip("\n"))
            if not match:
                raise ValueError(f"{path}: not a line of a transcript: {line!r}")
            seconds, key, said = match.groups()
            if key is not None:
                lines.append((float(seconds), "key", key))
            else:
                lines.append((float(seconds), "said", unescape(said)))
    return lines


def unescape(text):
    controls = {"n": "\n", "r": "\r"}
    return re.sub(r"\\(.)", lambda m: controls.get(m.group(1), m.group(1)), text)
