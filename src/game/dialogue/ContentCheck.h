#pragma once
// The story's content check (`dusklore --check-content`): for every language, all 214
// cells are there with the speakers the story gives each line, every character has a glyph
// in the language's font chain, and every spoken line with its label fits the dialogue box
// at the language's font and size.

#include <iosfwd>
#include <string>

namespace Dusklore {

struct ContentReport {
    int cells = 0;
    int missingGlyphs = 0;
    int overflows = 0;
    int speakerMismatches = 0;
    bool Passed() const {
        return missingGlyphs == 0 && overflows == 0 && speakerMismatches == 0 && cells == 33 * 214;
    }
};

// The speaker code of each line id, as the story assigns them ("" for the son).
std::string ExpectedSpeaker(int lineId);

// Writes one line per language and a closing total line to `out`.
ContentReport CheckContent(std::ostream& out);

}  // namespace Dusklore
