#!/usr/bin/env python3
"""Checks the interface text of every language and turns it into the game's text table.

The interface text is everything on screen that is not a story line: menu and option
labels, captions, hints, loading and error messages. Each language lives in
assets/texts/<code>.txt (the same codes and rows as the story, assets/lines/): comment
lines start with '#', every other non-blank line is a key, one TAB and the text:

    menu.continue	Continue
    options.brightness_value	{percent}%

English (en.txt) defines the keys. Another language may lack a key for a while (the game
shows English and warns once; `dusklore --check-content` fails until it is written), but it
may not hold a key English does not have, and its {placeholders} must be English's.

Every problem found is printed as "file:line: message" and the build stops, so a
translator sees exactly which line to fix. Nothing is written unless every file checks out.

    gen_texts.py --texts-dir assets/texts --out build/generated/TextsTable.cpp
"""

from __future__ import annotations

import argparse
import re
import sys
import unicodedata
from dataclasses import dataclass
from pathlib import Path

from gen_lines import LANGUAGES, CppLiteral, Problem, WriteAtomically

KEY = re.compile(r"^[a-z][a-z0-9_]*(\.[a-z0-9_]+)+$")
DATA_LINE = re.compile(r"^([^\t]*)\t(.*)$", re.DOTALL)
HEADER_ROW = re.compile(r"\(row (\d+)\)")
PLACEHOLDER = re.compile(r"\{([a-z_]+)\}")
MAX_TEXT_CHARS = 400


@dataclass
class Entry:
    line: int
    text: str  # as the game shows it (escapes resolved)


class TextFile:
    """One language's file, checked as it is read; problems accumulate in `problems`."""

    def __init__(self, path: Path, row: int):
        self.path = path
        self.row = row
        self.entries: dict[str, Entry] = {}
        self.problems: list[Problem] = []

    def Fail(self, line: int | None, message: str) -> None:
        self.problems.append(Problem(self.path, line, message))

    def Read(self) -> None:
        try:
            raw = self.path.read_bytes()
        except FileNotFoundError:
            code, name = LANGUAGES[self.row]
            self.Fail(None, f"missing: no interface text for row {self.row}, {name} ({code}.txt)")
            return
        except OSError as error:
            self.Fail(None, f"cannot be read: {error.strerror}")
            return
        if raw.startswith(b"\xef\xbb\xbf"):
            raw = raw[3:]
        lines = raw.split(b"\n")
        if lines and lines[-1] == b"":
            lines.pop()
        for lineNo, rawLine in enumerate(lines, start=1):
            try:
                text = rawLine.decode("utf-8").removesuffix("\r")
            except UnicodeDecodeError as error:
                self.Fail(lineNo, f"not valid UTF-8 (byte {error.start + 1} of the line)")
                continue
            if lineNo == 1:
                self.CheckHeader(lineNo, text)
            if text.startswith("#") or not text.strip():
                continue
            match = DATA_LINE.match(text)
            if not match:
                self.Fail(lineNo, "expected a key, a TAB and the text")
                continue
            key, cell = match.group(1), match.group(2)
            if not KEY.match(key):
                self.Fail(
                    lineNo,
                    f"'{key}' is not a key: lowercase words joined by dots, like menu.continue",
                )
                continue
            if key in self.entries:
                self.Fail(lineNo, f"{key} appears twice (first on line {self.entries[key].line})")
                continue
            shown = self.CheckText(lineNo, key, cell)
            if shown is not None:
                self.entries[key] = Entry(lineNo, shown)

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

    def CheckText(self, lineNo: int, key: str, cell: str) -> str | None:
        failures = len(self.problems)

        def Fail(message: str) -> None:
            self.Fail(lineNo, f"{key}: {message}")

        if not cell.strip():
            Fail("the text is empty")
            return None
        if cell != cell.strip():
            Fail("the text starts or ends with blanks")
        if "\t" in cell:
            Fail("a TAB inside the text")
        if "<" in cell or ">" in cell:
            Fail("'<' and '>' are not allowed: labels read them as markup")
        for ch in cell:
            if unicodedata.category(ch) == "Cc":
                Fail(f"control character U+{ord(ch):04X} in the text")
                break
        if re.search(r"\\(?!n)", cell):
            Fail("a backslash must start '\\n' (the only escape)")
        if len(cell) > MAX_TEXT_CHARS:
            Fail(f"{len(cell)} characters; an interface text holds at most {MAX_TEXT_CHARS}")
        leftover = PLACEHOLDER.sub("", cell)
        if "{" in leftover or "}" in leftover:
            Fail("braces are only for placeholders like {percent}")
        if len(self.problems) != failures:
            return None
        return cell.replace("\\n", "\n")


def Placeholders(text: str) -> set[str]:
    return set(PLACEHOLDER.findall(text))


def CheckAgainstEnglish(english: TextFile, other: TextFile) -> None:
    for key, entry in other.entries.items():
        source = english.entries.get(key)
        if source is None:
            other.Fail(entry.line, f"{key} is not a key of en.txt (a typo, or one English dropped)")
        elif Placeholders(entry.text) != Placeholders(source.text):
            want = ", ".join(sorted("{" + p + "}" for p in Placeholders(source.text))) or "none"
            other.Fail(entry.line, f"{key}: the placeholders must be those of English ({want})")


def EmitTable(files: dict[int, TextFile]) -> str:
    keys = sorted(files[0].entries)
    out = [
        "// Generated by tools/gen_texts.py from assets/texts/*.txt; edit those, not this.",
        '#include "game/dialogue/TextsData.h"',
        "",
        "namespace Dusklore::TextsData {",
        "",
        f"extern const int kKeyCount = {len(keys)};",
        "",
        "// Sorted by key, so a lookup is a binary search. A language without the key holds",
        "// nullptr.",
        "extern const Entry kEntries[] = {",
    ]
    for key in keys:
        out.append(f"    {{{CppLiteral(key)},")
        out.append("     {")
        for row, (code, _) in enumerate(LANGUAGES):
            entry = files[row].entries.get(key) if row in files else None
            literal = CppLiteral(entry.text) if entry else "nullptr"
            out.append(f"         {literal},  // {code}")
        out.append("     }},")
    if not keys:
        out.append("    {nullptr, {}},")
    out += ["};", "", "}  // namespace Dusklore::TextsData", ""]
    return "\n".join(out)


def Main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--texts-dir", type=Path, required=True, help="folder of <code>.txt")
    parser.add_argument("--out", type=Path, required=True, help="C++ source to write")
    args = parser.parse_args(argv)

    files: dict[int, TextFile] = {}
    for row, (code, _) in enumerate(LANGUAGES):
        path = args.texts_dir / f"{code}.txt"
        if row != 0 and not path.exists():
            continue  # a language not begun yet: English everywhere, and the check says so
        text = TextFile(path, row)
        text.Read()
        files[row] = text
    for row, text in files.items():
        if row != 0:
            CheckAgainstEnglish(files[0], text)

    problems = [problem for text in files.values() for problem in text.problems]
    if problems:
        problems.sort(key=lambda problem: (str(problem.path), problem.line or 0))
        for problem in problems:
            print(problem, file=sys.stderr)
        print(f"gen_texts: {len(problems)} problem(s) in the interface text", file=sys.stderr)
        return 1

    WriteAtomically(args.out, EmitTable(files))
    return 0


if __name__ == "__main__":
    sys.exit(Main(sys.argv[1:]))
