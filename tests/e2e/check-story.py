#!/usr/bin/env python3
"""Checks the records of a whole-story autoplay run against the story as written.

usage: check-story.py RECORDS LINES_DIR ROW

From the records alone: the scenes come in story order; every chapter runs its events in
order, each exactly once, and the lines that follow each event (until the next one) are the
ones that event's dialogue shows; every line from 0 to 213 is shown exactly once (44 and 118,
which the letter and the spell sheet show, at most once), with the text of language ROW and
its speaker's label in that language.
"""

import re
import sys
from pathlib import Path

SCENES = ["Splash", "MainMenu", "ModeSelection"] + [f"GameScene{n}" for n in range(1, 11)] + [
    "MainMenu"
]


def span(a, b):
    return list(range(a, b + 1))


# What each event shows, in order, up to the next event: its own dialogue and whatever the
# routine it starts goes on to say. Events that show nothing are left out.
SHOWN = {
    "GameManager1": {0: span(0, 2), 1: span(3, 5), 2: span(6, 12), 3: span(13, 14), 4: [15],
                     5: span(16, 17), 6: span(18, 20)},
    "GameManager2": {0: span(21, 34), 1: span(35, 36), 2: span(37, 43), 8: span(45, 48),
                     9: span(49, 50), 10: span(51, 57), 11: span(58, 72), 12: span(73, 74),
                     13: span(75, 77), 14: span(78, 81), 16: span(82, 83), 18: [84],
                     22: span(85, 86)},
    "GameManager3": {1: span(87, 91), 2: span(92, 95), 3: span(96, 103), 5: span(104, 110)},
    "GameManager4": {0: span(111, 117)},
    "GameManager5": {0: span(119, 121), 1: span(122, 127), 2: span(128, 134), 9: span(135, 136),
                     10: span(137, 145)},
    "GameManager6": {0: span(146, 147), 2: span(148, 153), 3: span(154, 159), 4: span(160, 163)},
    "GameManager7": {0: [164]},
    "GameManager8": {0: span(165, 169), 2: span(170, 171), 3: span(172, 173), 4: span(174, 175),
                     5: span(176, 179), 6: span(180, 183), 7: [184], 10: [185],
                     13: span(186, 188), 14: [189]},
    "GameManager9": {0: span(190, 191), 1: [192], 2: span(193, 198), 3: [199],
                     4: span(200, 203), 5: [204], 6: span(205, 207), 7: [208], 8: [209],
                     9: [210], 10: [211], 11: span(212, 213)},
}
EVENTS = {"GameManager1": 10, "GameManager2": 24, "GameManager3": 7, "GameManager4": 3,
          "GameManager5": 12, "GameManager6": 6, "GameManager7": 5, "GameManager8": 16,
          "GameManager9": 13}
READERS = {44, 118}  # shown by the letter and the spell sheet, not by events

ROLES = {"1": "MOM", "2": "DAD", "3": "DOLL", "4": "CAT", "5": "KID", "6": "COP", "7": "VEXMOOR"}
# The two languages whose box writes the speakers' names in their own script.
LOCAL_ROLES = {
    "ar": {"SON": "الابن", "MOM": "الأم", "DAD": "الأب", "DOLL": "دمية", "CAT": "قطة",
           "KID": "فتى", "COP": "شرطي", "VEXMOOR": "VEXMOOR"},
    "fa": {"SON": "پسر", "MOM": "مامان", "DAD": "پدر", "DOLL": "عروسک", "CAT": "گربه",
           "KID": "بچه", "COP": "پلیس", "VEXMOOR": "VEXMOOR"},
}


def load_language(lines_dir, row):
    for path in sorted(Path(lines_dir).glob("*.txt")):
        text = path.read_text(encoding="utf-8")
        m = re.search(r"\(row (\d+)\)", text.splitlines()[0])
        if not m or int(m.group(1)) != row:
            continue
        cells = {}
        for line in text.splitlines():
            if not line or line.startswith("#"):
                continue
            ident, cell = line.split("\t", 1)
            cells[int(ident)] = cell
        return path.stem, cells
    raise SystemExit(f"no language file has row {row}")


def expected(lang, cells, ident):
    cell = cells[ident]
    speaker, text = ("", cell)
    if len(cell) > 1 and cell[1] == "|" and cell[0].isdigit():
        speaker, text = cell[0], cell[2:]
    role = ROLES.get(speaker, "SON")
    label = LOCAL_ROLES.get(lang, {}).get(role, role)
    return label, text


def main():
    records_path, lines_dir, row = sys.argv[1], sys.argv[2], int(sys.argv[3])
    lang, cells = load_language(lines_dir, row)
    records = Path(records_path).read_text(encoding="utf-8").splitlines()
    problems = []

    scenes = [r.split(" ", 1)[1] for r in records if r.startswith("scene ")]
    if scenes != SCENES:
        problems.append(f"scenes were {scenes}, expected {SCENES}")

    events = {script: [] for script in EVENTS}
    shown = {}
    after = None  # (script, index) of the last event, and the lines since
    since = []

    def close():
        if after is None:
            return
        want = SHOWN.get(after[0], {}).get(after[1], [])
        got = [i for i in since if i not in READERS]
        if got != want:
            problems.append(f"after event {after[0]} {after[1]} the lines were {got}, expected {want}")

    for r in records:
        if r.startswith("event "):
            _, script, index = r.split(" ")
            close()
            after, since = (script, int(index)), []
            events.setdefault(script, []).append(int(index))
        elif r.startswith("line "):
            m = re.match(r"line (\d+) (.*?): (.*)$", r)
            if not m:
                problems.append(f"a line record of the wrong form: " + r)
                continue
            ident = int(m.group(1))
            shown[ident] = shown.get(ident, 0) + 1
            since.append(ident)
            if ident not in READERS:
                label, text = expected(lang, cells, ident)
                if m.group(2) != label:
                    problems.append(f"line {ident} was labelled {m.group(2)!r}, expected {label!r}")
                if m.group(3) != text:
                    problems.append(f"line {ident} read {m.group(3)!r}, expected {text!r}")
    close()

    for script, count in EVENTS.items():
        if events.get(script) != list(range(count)):
            problems.append(f"events of {script} were {events.get(script)}, expected 0..{count - 1}")
    for ident in range(214):
        n = shown.get(ident, 0)
        if ident in READERS:
            if n > 1:
                problems.append(f"line {ident} shown {n} times")
        elif n != 1:
            problems.append(f"line {ident} shown {n} times")

    if problems:
        print(f"{lang}: {len(problems)} problem(s)")
        for p in problems[:40]:
            print("  " + p)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
