#!/usr/bin/env python3
"""Checks the story text of every language and turns it into the game's line table.

Each language lives in assets/lines/<code>.txt: comment lines start with '#', every other
non-blank line is a three-digit line id, a TAB and the cell. A cell is "<speaker>|text" or,
for the son, the text alone; the two characters "\\n" stand for a newline (line 044 only).

Every problem found is printed as "file:line: message" and the build stops, so a translator
sees exactly which line to fix. Nothing is written unless every file checks out.

    gen_lines.py --lines-dir assets/lines --out build/generated/LinesTable.cpp
    gen_lines.py --lines-dir assets/lines --languages en,fr --out check.cpp

--languages builds a table with only the rows named (the others stay empty); it exists for
tests and for trying one language before all translations are in. The build always asks
for every language.
"""

from __future__ import annotations

import argparse
import os
import re
import sys
import tempfile
import unicodedata
from dataclasses import dataclass
from pathlib import Path

# Language rows of the table, in the order of the options screen's language list.
LANGUAGES: list[tuple[str, str]] = [
    ("en", "English"),
    ("vi", "Vietnamese"),
    ("zh-Hans", "Chinese (simplified)"),
    ("pt-BR", "Portuguese (Brazil)"),
    ("sr-Latn", "Serbian (Latin script)"),
    ("ar", "Arabic"),
    ("hu", "Hungarian"),
    ("pl", "Polish"),
    ("id", "Indonesian"),
    ("es-419", "Spanish (Latin America)"),
    ("tr", "Turkish"),
    ("ko", "Korean"),
    ("ja", "Japanese"),
    ("fr", "French"),
    ("it", "Italian"),
    ("de", "German"),
    ("ru", "Russian"),
    ("uk", "Ukrainian"),
    ("fil", "Filipino"),
    ("th", "Thai"),
    ("nl", "Dutch"),
    ("fa", "Persian"),
    ("ro", "Romanian"),
    ("el", "Greek"),
    ("cs", "Czech"),
    ("es-ES", "Spanish (Spain)"),
    ("lt", "Lithuanian"),
    ("sv", "Swedish"),
    ("hi", "Hindi"),
    ("sq", "Albanian"),
    ("mn", "Mongolian (Cyrillic script)"),
    ("bg", "Bulgarian"),
    ("sk", "Slovak"),
]

LINE_COUNT = 214
LETTER_ID = 44  # the mother's letter, shown whole by the fridge note
SPELL_HEADING_ID = 118  # the heading of the spell sheet

# Who speaks each line, the same in every language. "S" is the son (a cell without a
# code); digits are the dialogue box's speaker codes. Written as runs of ids so it can be
# read against the story outline line by line.
SPEAKER_RUNS = (
    "0 S; 1-2 1; 3 S; 4 1; 5 S; 6-8 1; 9 S; 10-11 1; 12 S; 13-14 2; 15 1; 16-19 2; "
    "20-22 S; 23 3; 24 S; 25 3; 26 S; 27 3; 28 S; 29-30 3; 31-32 S; 33-36 3; 37-38 S; "
    "39 3; 40 S; 41-42 3; 43-44 S; 45 3; 46 S; 47-48 3; 49-51 S; 52 3; 53-54 S; 55-56 3; "
    "57-58 S; 59 3; 60 S; 61-63 3; 64 S; 65 3; 66-67 S; 68-70 3; 71 S; 72-77 3; 78 S; "
    "79-86 3; 87 4; 88 S; 89 4; 90 S; 91-93 4; 94 S; 95-96 4; 97 S; 98 4; 99-100 S; "
    "101 4; 102 S; 103 4; 104-105 5; 106 S; 107-108 5; 109 S; 110 5; 111 S; 112 2; 113 S; "
    "114 2; 115-116 S; 117 2; 118 S; 119-120 1; 121 S; 122-123 1; 124-125 S; 126 1; "
    "127 S; 128-131 1; 132 S; 133-137 1; 138-139 S; 140 1; 141-142 S; 143-144 1; "
    "145-148 S; 149-150 3; 151-152 S; 153 3; 154 S; 155-157 3; 158 S; 159 3; 160-161 S; "
    "162-164 3; 165 S; 166 3; 167 S; 168-169 3; 170-171 S; 172 2; 173 1; 174-175 2; "
    "176-179 1; 180 2; 181-183 1; 184 2; 185 7; 186-187 S; 188-189 3; 190-191 S; "
    "192-198 3; 199 S; 200 3; 201-202 S; 203 3; 204-205 S; 206-207 3; 208 1; 209-211 6; "
    "212-213 1"
)

SPEAKER_NAMES = {
    "S": "the son (no code)",
    "1": "MOM (1|)",
    "2": "DAD (2|)",
    "3": "DOLL (3|)",
    "4": "CAT (4|)",
    "5": "KID (5|)",
    "6": "COP (6|)",
    "7": "VEXMOOR (7|)",
}

MAX_SPOKEN_CHARS = 150  # two lines of the dialogue box at its largest font
LETTER_MIN_CHARS = 100
LETTER_MAX_CHARS = 440  # what the note panel holds
MAX_SIGNATURE_CHARS = 40


def ParseSpeakerRuns(runs: str) -> list[str]:
    speakers: list[str | None] = [None] * LINE_COUNT
    for run in runs.split(";"):
        ids, code = run.split()
        first, _, last = ids.partition("-")
        for lineId in range(int(first), int(last or first) + 1):
            assert speakers[lineId] is None, f"line {lineId} listed twice"
            speakers[lineId] = code
    assert all(s is not None for s in speakers), "a line has no speaker"
    return speakers  # type: ignore[return-value]


SPEAKERS = ParseSpeakerRuns(SPEAKER_RUNS)

DATA_LINE = re.compile(r"^(\d{3})\t(.*)$", re.DOTALL)
LOOSE_ID = re.compile(r"^(\d+)(?:\s|$)")
HEADER_ROW = re.compile(r"\(row (\d+)\)")
CODED_CELL = re.compile(r"^(\d)\|(.*)$", re.DOTALL)
MARKUP_TAG = re.compile(r"<[^<>]*>")


@dataclass
class Problem:
    path: Path
    line: int | None
    message: str

    def __str__(self) -> str:
        where = f"{self.path}:{self.line}" if self.line is not None else f"{self.path}"
        return f"{where}: {self.message}"


def DescribeIds(ids: list[int]) -> str:
    if len(ids) == 1:
        return f"id {ids[0]:03d} is"
    if ids == list(range(ids[0], ids[-1] + 1)):
        return f"ids {ids[0]:03d} to {ids[-1]:03d} are"
    return "ids " + ", ".join(f"{i:03d}" for i in ids) + " are"


class LanguageFile:
    """One language file, checked as it is read; problems accumulate in `problems`."""

    def __init__(self, path: Path, row: int):
        self.path = path
        self.row = row
        self.cells: list[str | None] = [None] * LINE_COUNT
        self.problems: list[Problem] = []

    def Fail(self, line: int | None, message: str) -> None:
        self.problems.append(Problem(self.path, line, message))

    def Read(self) -> None:
        try:
            raw = self.path.read_bytes()
        except FileNotFoundError:
            code, name = LANGUAGES[self.row]
            self.Fail(None, f"missing: no story text for row {self.row}, {name} ({code}.txt)")
            return
        except OSError as error:
            self.Fail(None, f"cannot be read: {error.strerror}")
            return
        if raw.startswith(b"\xef\xbb\xbf"):
            raw = raw[3:]  # editors like to add a byte-order mark; it carries nothing
        lines = raw.split(b"\n")
        if lines and lines[-1] == b"":
            lines.pop()

        # First the lines as written, then the order of their ids, so that one misplaced
        # or unreadable line is reported once instead of as a run of missing ids.
        entries: list[tuple[int, int, str | None]] = []  # line, id, cell (None: unreadable)
        sawHeader = False
        for lineNo, rawLine in enumerate(lines, start=1):
            try:
                text = rawLine.decode("utf-8")
                readable = True
            except UnicodeDecodeError as error:
                self.Fail(lineNo, f"not valid UTF-8 (byte {error.start + 1} of the line)")
                text = rawLine.decode("utf-8", "replace")
                readable = False
            text = text.removesuffix("\r")
            if not sawHeader:
                sawHeader = True
                self.CheckHeader(lineNo, text)
                if text.startswith("#"):
                    continue
            if text.startswith("#") or not text.strip():
                continue

            match = DATA_LINE.match(text)
            if match:
                cell = match.group(2) if readable else None
                entries.append((lineNo, int(match.group(1)), cell))
                continue
            loose = LOOSE_ID.match(text)
            if not loose:
                hint = ""
            elif len(loose.group(1)) != 3:
                hint = " (ids have three digits, like 007)"
            else:
                hint = " (the id must be followed by a TAB, not spaces)"
            self.Fail(lineNo, f"expected a three-digit id, a TAB and the cell{hint}")
            if loose:
                entries.append((lineNo, int(loose.group(1)), None))

        present = {lineId for _, lineId, _ in entries}
        seenOn: dict[int, int] = {}
        previous = -1
        for lineNo, lineId, cell in entries:
            name = f"id {lineId:03d}"
            if lineId >= LINE_COUNT:
                self.Fail(lineNo, f"{name} is past the last line id {LINE_COUNT - 1:03d}")
                continue
            if lineId in seenOn:
                self.Fail(lineNo, f"{name} appears twice (first on line {seenOn[lineId]})")
                continue
            seenOn[lineId] = lineNo
            if lineId < previous:
                self.Fail(lineNo, f"{name} is out of order (it comes after {previous:03d})")
            else:
                missing = [i for i in range(previous + 1, lineId) if i not in present]
                if missing:
                    self.Fail(lineNo, f"{DescribeIds(missing)} missing (the next is {name})")
                previous = lineId
            if cell is not None:
                self.cells[lineId] = self.CheckCell(lineNo, lineId, cell)

        missing = [i for i in range(previous + 1, LINE_COUNT) if i not in present]
        if missing:
            self.Fail(max(len(lines), 1), f"the file ends early: {DescribeIds(missing)} missing")
        self.problems.sort(key=lambda problem: problem.line or 0)

    def CheckHeader(self, lineNo: int, text: str) -> None:
        found = HEADER_ROW.search(text) if text.startswith("#") else None
        if not found:
            self.Fail(
                lineNo,
                f"the first line must be the header comment naming the language and "
                f"'(row {self.row})'",
            )
        elif int(found.group(1)) != self.row:
            self.Fail(
                lineNo,
                f"the header says row {found.group(1)}, but {self.path.name} is row {self.row}",
            )

    def CheckCell(self, lineNo: int, lineId: int, cell: str) -> str | None:
        """Returns the cell as the game stores it (escapes resolved), or None on a problem."""
        failures = len(self.problems)

        def Fail(message: str) -> None:
            self.Fail(lineNo, f"line {lineId:03d}: {message}")

        if not cell.strip():
            Fail("the cell is empty")
            return None

        coded = CODED_CELL.match(cell)
        code = coded.group(1) if coded else "S"
        text = coded.group(2) if coded else cell
        if coded and code not in "1234567":
            Fail(f"unknown speaker code {code} (codes are 1 to 7, none for the son)")
        elif code != SPEAKERS[lineId]:
            Fail(
                f"must be spoken by {SPEAKER_NAMES[SPEAKERS[lineId]]}, "
                f"but the cell is for {SPEAKER_NAMES[code]}"
            )

        if not text.strip():
            Fail("the text is empty")
            return None
        if text != text.strip():
            Fail("the text starts or ends with blanks")
        if "|" in text:
            Fail("'|' inside the text would be read as a speaker separator")
        if "\t" in text:
            Fail("a TAB inside the cell")
        if MARKUP_TAG.search(text):
            Fail("markup tags <...> are not allowed in the story text")
        elif "<" in text or ">" in text:
            Fail("'<' and '>' are not allowed: the dialogue box reads them as markup")
        for ch in text:
            if ch != "\t" and unicodedata.category(ch) == "Cc":
                Fail(f"control character U+{ord(ch):04X} in the text")
                break

        stray = re.search(r"\\(?!n)", text)
        if stray:
            Fail("a backslash must start '\\n' (the only escape)")
        if "\\n" in text and lineId != LETTER_ID:
            Fail(f"a newline (\\n) is only allowed in line {LETTER_ID:03d}, the letter")
        shown = text.replace("\\n", "\n")

        if lineId == LETTER_ID:
            self.CheckLetter(Fail, shown)
        elif lineId == SPELL_HEADING_ID:
            if any(ch.isspace() for ch in shown):
                Fail("the spell heading must be a single word")
        elif len(shown) > MAX_SPOKEN_CHARS:
            Fail(
                f"{len(shown)} characters; a spoken line holds at most {MAX_SPOKEN_CHARS} "
                "(two lines of the dialogue box)"
            )

        if len(self.problems) != failures:
            return None
        return shown if code == "S" else f"{code}|{shown}"

    @staticmethod
    def CheckLetter(Fail, letter: str) -> None:
        body, separator, signature = letter.rpartition("\n\n")
        if not separator or not body.strip() or not signature.strip() or "\n" in signature:
            Fail("the letter must end with two newlines (\\n\\n) and a one-line signature")
        elif len(signature) > MAX_SIGNATURE_CHARS:
            Fail(f"the signature is {len(signature)} characters; keep it short (a name)")
        if not LETTER_MIN_CHARS <= len(letter) <= LETTER_MAX_CHARS:
            Fail(
                f"the letter is {len(letter)} characters; it must be "
                f"{LETTER_MIN_CHARS} to {LETTER_MAX_CHARS} to fill the note"
            )


def CppLiteral(text: str) -> str:
    """A narrow string literal holding the UTF-8 bytes of `text`.

    Every byte outside printable ASCII is an octal escape: that keeps right-to-left and
    invisible format characters out of the source (the compiler warns about bidi controls),
    and an octal escape can never swallow a following digit the way a hex escape does.
    A '?' right after another '?' is escaped, so the source never holds a "??x" trigraph.
    """
    out = ['"']
    data = text.encode("utf-8")
    for index, byte in enumerate(data):
        ch = chr(byte)
        if ch in '"\\' or (ch == "?" and index > 0 and data[index - 1] == ord("?")):
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            out.append(ch)
        else:
            out.append(f"\\{byte:03o}")
    out.append('"')
    return "".join(out)


def EmitTable(files: dict[int, LanguageFile]) -> str:
    out = [
        "// Generated by tools/gen_lines.py from assets/lines/*.txt; edit those, not this.",
        '#include "game/dialogue/LinesData.h"',
        "",
        "namespace Dusklore::LinesData {",
        "",
        "extern const char* const kCells[kLanguageCount][kLineCount] = {",
    ]
    for row, (code, name) in enumerate(LANGUAGES):
        if row not in files:
            out.append(f"    {{}},  // row {row}: {code}, {name} (not built)")
            continue
        out.append(f"    // row {row}: {code}, {name}")
        out.append("    {")
        for lineId, cell in enumerate(files[row].cells):
            out.append(f"        {CppLiteral(cell)},  // {lineId:03d}")
        out.append("    },")
    out += ["};", "", "}  // namespace Dusklore::LinesData", ""]
    return "\n".join(out)


def WriteAtomically(path: Path, text: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    handle, temp = tempfile.mkstemp(dir=path.parent, prefix=path.name, suffix=".tmp")
    try:
        with os.fdopen(handle, "w", encoding="utf-8", newline="\n") as stream:
            stream.write(text)
        os.chmod(temp, 0o644)  # mkstemp makes it private; it is an ordinary build output
        os.replace(temp, path)
    except BaseException:
        os.unlink(temp)
        raise


def ParseLanguages(value: str) -> list[int]:
    codes = [LANGUAGES[i][0] for i in range(len(LANGUAGES))]
    rows = []
    for code in filter(None, (part.strip() for part in value.split(","))):
        if code not in codes:
            raise argparse.ArgumentTypeError(
                f"unknown language '{code}'; known: {', '.join(codes)}"
            )
        rows.append(codes.index(code))
    if not rows:
        raise argparse.ArgumentTypeError("no language given")
    return sorted(set(rows))


def Main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lines-dir", type=Path, required=True, help="folder of <code>.txt")
    parser.add_argument("--out", type=Path, required=True, help="C++ source to write")
    parser.add_argument(
        "--languages",
        type=ParseLanguages,
        default=list(range(len(LANGUAGES))),
        help="comma-separated language codes to build (default: all); for tests only",
    )
    args = parser.parse_args(argv)

    files: dict[int, LanguageFile] = {}
    problems: list[Problem] = []
    for row in args.languages:
        language = LanguageFile(args.lines_dir / f"{LANGUAGES[row][0]}.txt", row)
        language.Read()
        files[row] = language
        problems += language.problems

    if problems:
        for problem in problems:
            print(problem, file=sys.stderr)
        print(f"gen_lines: {len(problems)} problem(s) in the story text", file=sys.stderr)
        return 1

    WriteAtomically(args.out, EmitTable(files))
    return 0


if __name__ == "__main__":
    sys.exit(Main(sys.argv[1:]))
