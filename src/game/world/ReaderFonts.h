#pragma once
// The twelve fonts a full-screen reader (the mother's note, the spell sheet) picks from by
// the "language" row, with the size and style the note gives each script. Each reader
// authors its own font names; the defaults are the game's font names themselves.

#include <string>

#include "platform/ui/FontLibrary.h"

namespace Dusklore {

struct ReaderFonts {
    std::string latin = "latin";
    std::string arabic = "arabic";
    std::string korean = "korean";
    std::string japanese = "japanese";
    std::string chinese = "chinese";
    std::string russian = "russian";
    std::string thai = "thai";
    std::string persian = "persian";
    std::string greek = "greek";
    std::string hindi = "hindi";
    std::string mongol = "mongol";
    std::string bulgarian = "bulgarian";

    struct Choice {
        const std::string* font;
        Engine::FontStyle style;
        float size;
    };
    // The note's table: font, style and size for a language row.
    Choice NoteFont(int languageRow) const;
    // The spell's table: the font only.
    const std::string& SpellFont(int languageRow) const;
};

}  // namespace Dusklore
