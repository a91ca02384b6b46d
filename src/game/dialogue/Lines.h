#pragma once
// Every piece of story text: 214 line ids in 33 languages, compiled into the program from
// assets/lines/ at build time. A cell is "<speaker digit>|text", or the text alone for the
// son. The language is the "language" setting, read anew for every line fetched, so a change
// in the options takes effect with the next line, even in the middle of a dialogue.

#include <string>

namespace Dusklore {

class Lines {
public:
    static constexpr int kLineCount = 214;

    // The cell of line `index` in the current language. A stored language outside 0..32
    // (a hand-edited settings file) reads as English, with one warning. An index outside
    // 0..213 throws std::out_of_range.
    static std::string getLine(int index);
    // The cell for an explicit row (the content check and the options list use it).
    static std::string Cell(int language, int index);
};

}  // namespace Dusklore
