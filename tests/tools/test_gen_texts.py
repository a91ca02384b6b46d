"""Checks of the interface-text generator: a broken file is refused with the file and line
named, a language may lag behind English but never hold keys English lacks, and a good set
becomes a table whose keys are sorted for the game's binary search."""

import importlib
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True

REPO = Path(__file__).resolve().parents[2]
GENERATOR = REPO / "tools" / "gen_texts.py"

sys.path.insert(0, str(GENERATOR.parent))
GEN = importlib.import_module("gen_texts")

ENGLISH = [
    "# Dusklore interface text — English (row 0)",
    "menu.continue\tContinue",
    "options.brightness_value\t{percent}%",
    "menu.back\tBack",
]


def Header(row: int) -> str:
    return f"# Dusklore interface text — fixture (row {row})"


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp())
        self.out = self.dir / "out" / "TextsTable.cpp"

    def Write(self, code: str, lines: list[str]) -> None:
        (self.dir / f"{code}.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")

    def Run(self) -> tuple[int, str]:
        from contextlib import redirect_stderr
        from io import StringIO

        errors = StringIO()
        with redirect_stderr(errors):
            code = GEN.Main(["--texts-dir", str(self.dir), "--out", str(self.out)])
        return code, errors.getvalue()

    def test_broken_lines_are_refused_with_file_and_line(self):
        cases = [
            # (French line 2, the message expected)
            ("menu.continue Continuer", "expected a key, a TAB and the text"),
            ("Menu.Continue\tContinuer", "is not a key"),
            ("menu\tContinuer", "is not a key"),
            ("menu.continue\t", "the text is empty"),
            ("menu.continue\t Continuer", "starts or ends with blanks"),
            ("menu.continue\t<b>Continuer</b>", "'<' and '>' are not allowed"),
            ("menu.continue\tCon\\tinuer", "a backslash must start"),
            ("menu.continue\tContinuer {", "braces are only for placeholders"),
            ("menu.contnue\tContinuer", "is not a key of en.txt"),
            ("options.brightness_value\t{pourcent} %", "placeholders must be those of English ({percent})"),
            ("options.brightness_value\t50 %", "placeholders must be those of English ({percent})"),
        ]
        self.Write("en", ENGLISH)
        for line, message in cases:
            with self.subTest(line=line):
                self.Write("fr", [Header(13), line])
                code, errors = self.Run()
                self.assertEqual(code, 1)
                self.assertIn(f"fr.txt:2: ", errors)
                self.assertIn(message, errors)
                self.assertFalse(self.out.exists())

    def test_file_level_problems(self):
        self.Write("en", ENGLISH)
        cases = [
            ([Header(12), "menu.continue\tContinuer"], "fr.txt:1: the header says row 12"),
            (["menu.continue\tContinuer"], "fr.txt:1: the first line must be the header"),
            ([Header(13), "menu.back\tRetour", "menu.back\tArrière"], "fr.txt:3: menu.back appears twice (first on line 2)"),
        ]
        for lines, message in cases:
            with self.subTest(message=message):
                self.Write("fr", lines)
                code, errors = self.Run()
                self.assertEqual(code, 1)
                self.assertIn(message, errors)

    def test_english_is_required(self):
        self.Write("fr", [Header(13), "menu.continue\tContinuer"])
        code, errors = self.Run()
        self.assertEqual(code, 1)
        self.assertIn("en.txt: missing", errors)

    def test_a_lagging_language_builds_with_gaps_and_keys_are_sorted(self):
        self.Write("en", ENGLISH)
        self.Write("ar", [Header(5), "menu.continue\tمتابعة"])
        code, errors = self.Run()
        self.assertEqual(code, 0, errors)
        table = self.out.read_text(encoding="utf-8")
        self.assertIn("kKeyCount = 3;", table)
        order = [table.index(f'{{"{key}",') for key in ("menu.back", "menu.continue", "options.brightness_value")]
        self.assertEqual(order, sorted(order))
        # menu.continue: English, then rows 1 to 4 missing, then the Arabic bytes at row 5.
        entry = table[order[1] :].split("}},")[0]
        rows = [line.strip() for line in entry.splitlines()[2:]]
        self.assertEqual(rows[0], '"Continue",  // en')
        self.assertTrue(all(r.startswith("nullptr") for r in rows[1:5]))
        self.assertEqual(rows[5], GEN.CppLiteral("متابعة") + ",  // ar")

    def test_the_repository_texts_build(self):
        self.out = self.dir / "repo.cpp"
        code = GEN.Main(["--texts-dir", str(REPO / "assets" / "texts"), "--out", str(self.out)])
        self.assertEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
