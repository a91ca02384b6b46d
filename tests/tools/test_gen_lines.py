"""Checks of the story-text generator: every broken language file is refused with the file
and line named, and a good set becomes a table that compiles and holds the exact bytes."""

import importlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True

REPO = Path(__file__).resolve().parents[2]
GENERATOR = REPO / "tools" / "gen_lines.py"
LINES_DIR = REPO / "assets" / "lines"


def LoadGenerator():
    sys.path.insert(0, str(GENERATOR.parent))
    return importlib.import_module("gen_lines")


GEN = LoadGenerator()

LETTER = (
    "Dear son,\\nThis fixture letter is long enough to fill the note panel, and it says "
    "nothing at all about where anybody went tonight.\\n\\nMom"
)


def FileLineOf(lineId: int) -> int:
    """Fixture files have two comment lines, so id N sits on line N + 3."""
    return lineId + 3


def FixtureLines(row: int, cells: dict[int, str] | None = None) -> list[str]:
    lines = [f"# Dusklore story text — fixture (row {row})", "# id<TAB>cell"]
    for lineId in range(GEN.LINE_COUNT):
        speaker = GEN.SPEAKERS[lineId]
        if lineId == GEN.LETTER_ID:
            text = LETTER
        elif lineId == GEN.SPELL_HEADING_ID:
            text = "Heading"
        else:
            text = f"Line {lineId}."
        if cells and lineId in cells:
            cell = cells[lineId]
        else:
            cell = text if speaker == "S" else f"{speaker}|{text}"
        lines.append(f"{lineId:03d}\t{cell}")
    return lines


def Replace(lineId: int, cell: str):
    return RawLine(lineId, f"{lineId:03d}\t{cell}")


def RawLine(lineId: int, raw: str):
    """Puts `raw` on the file line that holds `lineId`."""

    def Mutate(lines: list[str]) -> list[str]:
        lines[FileLineOf(lineId) - 1] = raw
        return lines

    return Mutate


def Drop(first: int, last: int | None = None):
    last = first if last is None else last
    return lambda lines: lines[: FileLineOf(first) - 1] + lines[FileLineOf(last) :]


def Repeat(lineId: int):
    at = FileLineOf(lineId)
    return lambda lines: lines[:at] + [lines[at - 1]] + lines[at:]


def Swap(a: int, b: int):
    def Mutate(lines: list[str]) -> list[str]:
        lines[FileLineOf(a) - 1], lines[FileLineOf(b) - 1] = (
            lines[FileLineOf(b) - 1],
            lines[FileLineOf(a) - 1],
        )
        return lines

    return Mutate


def WriteFixture(folder: Path, code: str, lines: list[str]) -> None:
    data = "\n".join(lines) + "\n"
    (folder / f"{code}.txt").write_bytes(data.encode("utf-8", "surrogateescape"))


def RunGenerator(linesDir: Path, out: Path, languages: str | None):
    command = [sys.executable, str(GENERATOR), "--lines-dir", str(linesDir), "--out", str(out)]
    if languages:
        command += ["--languages", languages]
    result = subprocess.run(command, capture_output=True, text=True)
    problems = [line for line in result.stderr.splitlines() if not line.startswith("gen_lines:")]
    return result.returncode, problems, result.stderr


# (what is wrong, file, mutation of that file's lines, line the problem is reported on,
# words the message must contain). Each mutation breaks exactly one thing, so exactly one
# problem may be reported: a single slip must not cascade into a page of errors.
SIGNLESS_LETTER = (
    "Dear son,\\nThis letter runs on and on and never signs off, so nobody can tell who "
    "wrote it or when they meant to come home."
)
BAD_CASES = [
    ("missing id", "fr", Drop(50), FileLineOf(50), "id 050 is missing (the next is id 051)"),
    ("ids missing at the end", "fr", Drop(212, 213), FileLineOf(211), "ids 212 to 213 are missing"),
    ("id past the end", "fr", lambda lines: lines + ["214\tLine."], FileLineOf(214), "id 214 is past"),
    ("duplicated id", "en", Repeat(100), FileLineOf(101), f"first on line {FileLineOf(100)}"),
    ("ids out of order", "fr", Swap(60, 61), FileLineOf(61), "id 060 is out of order"),
    ("wrong speaker", "fr", Replace(23, "1|Line 23."), FileLineOf(23), "spoken by DOLL (3|)"),
    ("speaker on a son line", "en", Replace(0, "3|Hello."), FileLineOf(0), "spoken by the son"),
    ("unknown speaker code", "fr", Replace(1, "9|Hello."), FileLineOf(1), "unknown speaker code 9"),
    ("empty cell", "fr", Replace(50, ""), FileLineOf(50), "the cell is empty"),
    ("empty text after the code", "fr", Replace(23, "3|"), FileLineOf(23), "the text is empty"),
    ("newline outside the letter", "fr", Replace(10, "1|A\\nB"), FileLineOf(10), "only allowed in line 044"),
    ("letter without a signature", "fr", Replace(44, SIGNLESS_LETTER), FileLineOf(44), "two newlines"),
    (
        "letter with a two-line signature",
        "fr",
        Replace(44, LETTER.replace("\\n\\nMom", "\\n\\nLove,\\nMom")),
        FileLineOf(44),
        "two newlines",
    ),
    ("letter too short", "fr", Replace(44, "Hi.\\n\\nMom"), FileLineOf(44), "the letter is 8 characters"),
    ("multi-word spell heading", "fr", Replace(118, "Two words"), FileLineOf(118), "single word"),
    ("separator in a son line", "fr", Replace(0, "Line|0"), FileLineOf(0), "'|' inside the text"),
    ("separator in a coded line", "fr", Replace(23, "3||Line"), FileLineOf(23), "'|' inside the text"),
    ("markup tag", "fr", Replace(87, "4|<b>Cat</b>"), FileLineOf(87), "markup tags"),
    ("stray angle bracket", "fr", Replace(87, "4|Cats < dogs"), FileLineOf(87), "'<' and '>'"),
    ("spoken line too long", "fr", Replace(90, "x" * 151), FileLineOf(90), "151 characters"),
    ("spaces for the TAB", "fr", RawLine(50, "050    Line 50."), FileLineOf(50), "followed by a TAB"),
    ("two-digit id", "fr", RawLine(50, "50\tLine 50."), FileLineOf(50), "three digits"),
    ("header of another row", "fr", lambda lines: ["# French (row 0)"] + lines[1:], 1, "fr.txt is row 13"),
    ("not UTF-8", "fr", Replace(30, "3|caf\udce9"), FileLineOf(30), "not valid UTF-8"),
    ("unknown escape", "fr", Replace(30, "3|C:\\temp"), FileLineOf(30), "backslash"),
]


class GeneratorRefusesBrokenText(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="gen_lines_"))
        self.addCleanup(shutil.rmtree, self.folder)
        self.out = self.folder / "out" / "LinesTable.cpp"

    def test_each_problem_names_its_file_and_line(self):
        for case, (what, code, mutate, lineNo, words) in enumerate(BAD_CASES):
            with self.subTest(what):
                folder = self.folder / str(case)
                folder.mkdir()
                out = folder / "out" / "LinesTable.cpp"
                for name, row in {"en": 0, "fr": 13}.items():
                    lines = FixtureLines(row)
                    WriteFixture(folder, name, mutate(lines) if name == code else lines)
                rc, problems, stderr = RunGenerator(folder, out, "en,fr")
                self.assertEqual(rc, 1, stderr)
                self.assertEqual(len(problems), 1, stderr)
                self.assertTrue(
                    problems[0].startswith(f"{folder / (code + '.txt')}:{lineNo}: "), problems[0]
                )
                self.assertIn(words, problems[0])
                self.assertFalse(out.exists(), "nothing may be written for broken text")

    def test_problems_in_several_files_are_all_reported(self):
        WriteFixture(self.folder, "en", Replace(23, "1|Wrong.")(FixtureLines(0)))
        WriteFixture(self.folder, "fr", Replace(118, "Two words")(FixtureLines(13)))
        rc, problems, stderr = RunGenerator(self.folder, self.out, "en,fr")
        self.assertEqual(rc, 1)
        self.assertEqual(
            [p.split(": ")[0] for p in problems],
            [
                f"{self.folder / 'en.txt'}:{FileLineOf(23)}",
                f"{self.folder / 'fr.txt'}:{FileLineOf(118)}",
            ],
            stderr,
        )

    def test_missing_language_file(self):
        WriteFixture(self.folder, "en", FixtureLines(0))
        rc, problems, stderr = RunGenerator(self.folder, self.out, "en,fr")
        self.assertEqual(rc, 1)
        self.assertEqual(len(problems), 1, stderr)
        self.assertTrue(problems[0].startswith(f"{self.folder / 'fr.txt'}: missing"), problems[0])
        self.assertIn("row 13, French", problems[0])

    def test_default_build_wants_every_language(self):
        WriteFixture(self.folder, "en", FixtureLines(0))
        rc, problems, _ = RunGenerator(self.folder, self.out, None)
        self.assertEqual(rc, 1)
        self.assertEqual(len(problems), len(GEN.LANGUAGES) - 1)
        self.assertTrue(all(": missing" in p for p in problems))

    def test_unknown_language_code_is_a_usage_error(self):
        rc, _, stderr = RunGenerator(self.folder, self.out, "en,xx")
        self.assertEqual(rc, 2)
        self.assertIn("unknown language 'xx'", stderr)


# Cells whose bytes are easy to mangle on the way into a C++ literal.
TRICKY = {
    1: '1|She said "no" ??! and then \'yes\'?',
    3: "🎂 Joyeux anniversaire… «oui»",
    # Persian with a zero-width non-joiner and a right-to-left mark.
    4: "1|گربه\u200cها\u200f",
    5: "\u202bمرحبا\u202c ok \u202e",  # embedding controls, one left unpaired
    6: "1|Tab-free ??= digits after escapes: é1 é7",
}


class GeneratedTableCompiles(unittest.TestCase):
    def test_table_holds_the_exact_text(self):
        compiler = os.environ.get("CXX") or shutil.which("g++")
        if not compiler:
            self.skipTest("no C++ compiler")
        folder = Path(tempfile.mkdtemp(prefix="gen_lines_"))
        self.addCleanup(shutil.rmtree, folder)
        WriteFixture(folder, "en", FixtureLines(0))
        WriteFixture(folder, "fr", FixtureLines(13, TRICKY))
        table = folder / "LinesTable.cpp"
        rc, problems, stderr = RunGenerator(folder, table, "fr,en")
        self.assertEqual(rc, 0, stderr)

        dump = folder / "dump.cpp"
        dump.write_text(
            "#include <cstdio>\n"
            '#include "game/dialogue/LinesData.h"\n'
            "int main() {\n"
            "    using namespace Dusklore::LinesData;\n"
            "    for (int row = 0; row < kLanguageCount; ++row)\n"
            "        for (int id = 0; id < kLineCount; ++id) {\n"
            '            std::fputs(kCells[row][id] ? kCells[row][id] : "\\x01", stdout);\n'
            "            std::fputc(0, stdout);\n"
            "        }\n"
            "}\n"
        )
        program = folder / "dump"
        build = subprocess.run(
            [compiler, "-std=c++20", "-Wall", "-Wextra", "-Werror", f"-I{REPO / 'src'}",
             str(table), str(dump), "-o", str(program)],
            capture_output=True, text=True,
        )
        self.assertEqual(build.returncode, 0, build.stderr)
        cells = subprocess.run([str(program)], capture_output=True, check=True).stdout.split(b"\0")
        self.assertEqual(len(cells), len(GEN.LANGUAGES) * GEN.LINE_COUNT + 1)

        def Row(row):
            return cells[row * GEN.LINE_COUNT : (row + 1) * GEN.LINE_COUNT]

        def Expected(row, overrides):
            out = []
            for line in FixtureLines(row, overrides)[2:]:
                cell = line.split("\t", 1)[1].replace("\\n", "\n")
                out.append(cell.encode("utf-8"))
            return out

        self.assertEqual(Row(0), Expected(0, None))
        self.assertEqual(Row(13), Expected(13, TRICKY))
        self.assertIn(b"\n\nMom", Row(13)[GEN.LETTER_ID])
        for row in set(range(len(GEN.LANGUAGES))) - {0, 13}:
            self.assertEqual(set(Row(row)), {b"\x01"}, f"row {row} should be empty")


class SpeakerTable(unittest.TestCase):
    def test_totals_and_fixed_lines(self):
        totals = {code: GEN.SPEAKERS.count(code) for code in set(GEN.SPEAKERS)}
        # 76 lines of the son plus the letter and the spell heading have no code.
        expected = {"S": 78, "3": 66, "1": 37, "2": 14, "4": 10, "5": 5, "6": 3, "7": 1}
        self.assertEqual(totals, expected)
        fixed = {0: "S", 9: "S", 10: "1", 44: "S", 118: "S", 164: "3", 185: "7", 213: "1"}
        self.assertEqual({i: GEN.SPEAKERS[i] for i in fixed}, fixed)


class ShippedStoryText(unittest.TestCase):
    def test_language_files_present_pass_every_check(self):
        codes = [code for code, _ in GEN.LANGUAGES if (LINES_DIR / f"{code}.txt").exists()]
        self.assertIn("en", codes)
        with tempfile.TemporaryDirectory() as folder:
            rc, problems, stderr = RunGenerator(LINES_DIR, Path(folder) / "t.cpp", ",".join(codes))
        self.assertEqual(rc, 0, stderr)


if __name__ == "__main__":
    unittest.main()
