#pragma once
// The interface text's part of `dusklore --check-content`: for every language, every key of
// the table is written, every character has a glyph in the language's font chain, and every
// authored label that shows a key fits its rect in that language (at a size its
// LocalizedText would choose).

#include <iosfwd>
#include <string>
#include <vector>

namespace Dusklore {

class LocalizedText;

struct InterfaceTextReport {
    int missingKeys = 0;
    int missingGlyphs = 0;
    int overflows = 0;
    bool Passed() const { return missingKeys == 0 && missingGlyphs == 0 && overflows == 0; }
};

// A label to try in every language, and where it was found ("MainMenu: Menu/PlayButton/Label").
struct LabelSite {
    std::string where;
    LocalizedText* label = nullptr;
};

// A label whose text does not fit it in a language.
struct LabelMisfit {
    int language = 0;
    std::string where;  // the site, and the key in brackets
};

// Tries every label in every language; the labels are left as they were.
std::vector<LabelMisfit> TryLabels(const std::vector<LabelSite>& labels);

// Writes one line per language and a closing total line to `out`: the keys each language
// lacks, its missing glyphs, and the misfits found by TryLabels over `labelCount` labels.
InterfaceTextReport CheckInterfaceText(std::ostream& out, int labelCount,
                                       const std::vector<LabelMisfit>& misfits);

}  // namespace Dusklore
