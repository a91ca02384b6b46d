/*
 * Maps a language row to one of the reader's own font names through two switches, one that adds
 * style and size and one that gives the name alone. A row without a case, negative ones included,
 * falls back to latin. Both switches cover the same rows, so a new script needs a case in each.
 */
#include "game/world/ReaderFonts.h"

namespace Dusklore {

using Engine::FontStyle;

// Rows of the story table: 2 Chinese, 5 Arabic, 11 Korean, 12 Japanese, 16 Russian,
// 17 Ukrainian, 19 Thai, 21 Persian, 23 Greek, 28 Hindi, 30 Mongolian, 31 Bulgarian.
ReaderFonts::Choice ReaderFonts::NoteFont(int row) const {
    // `Choice::font` points at a member of this object, so a choice must not outlive its reader.
    // For example, row 17 shares row 16's case and gives russian at 41, while row 1 gives latin at
    // 38.
    switch (row) {
        case 5:
            return {&arabic, FontStyle::Normal, 42};
        case 21:
            return {&persian, FontStyle::Normal, 45};
        case 2:
            return {&chinese, FontStyle::Normal, 50};
        case 28:
            return {&hindi, FontStyle::Normal, 40};
        case 16:
        case 17:
            return {&russian, FontStyle::Normal, 41};
        case 11:
            return {&korean, FontStyle::Normal, 45};
        case 30:
            return {&mongol, FontStyle::Normal, 42};
        case 31:
            return {&bulgarian, FontStyle::Normal, 42};
        case 12:
            return {&japanese, FontStyle::Bold, 45};
        case 19:
            return {&thai, FontStyle::Bold, 45};
        case 23:
            return {&greek, FontStyle::Bold, 38};
        default:
            return {&latin, FontStyle::Normal, 38};
    }
}

// Returns a reference to the member, valid as long as this object lives.
const std::string& ReaderFonts::SpellFont(int row) const {
    switch (row) {
        case 5:
            return arabic;
        case 21:
            return persian;
        case 2:
            return chinese;
        case 28:
            return hindi;
        case 31:
            return bulgarian;
        case 30:
            return mongol;
        case 16:
        case 17:
            return russian;
        case 11:
            return korean;
        case 12:
            return japanese;
        case 19:
            return thai;
        case 23:
            return greek;
        default:
            return latin;
    }
}

}  // namespace Dusklore
