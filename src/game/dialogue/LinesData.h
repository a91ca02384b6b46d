#pragma once

// The story text of every language, as built from assets/lines/<language>.txt by
// tools/gen_lines.py (the build regenerates it whenever a language file changes).
//
// kCells[row][id] is one dialogue cell: a speaker code 1 to 7, '|', then the text; or the
// text alone for the son. Rows follow the options screen's language list (0 English ...
// 32 Slovak), ids run 0 to 213. What stays true in a full build:
//   - every cell is filled and no text contains '|', so splitting at '|' is unambiguous;
//   - a line id has the same speaker in every row;
//   - only line 44 (the mother's letter) contains newlines, and it ends with "\n\n" and a
//     signature; line 118 (the spell sheet's heading) is a single word;
//   - no text carries markup, so the presenter may append its own colour tags.
// A table generated for a subset of languages (tools and tests only) leaves the rows it
// was not given as null pointers.
namespace Dusklore::LinesData {

constexpr int kLanguageCount = 33;
constexpr int kLineCount = 214;

extern const char* const kCells[kLanguageCount][kLineCount];

}  // namespace Dusklore::LinesData
