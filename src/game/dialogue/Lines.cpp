/*
 * Fetches one cell of the story table. getLine reads the language setting on every call, swaps a
 * row outside the table for 0 and passes on to Cell, which throws on a bad index. A bad stored
 * language is therefore tolerated, while a bad row given straight to Cell is not.
 */
#include "game/dialogue/Lines.h"

#include <stdexcept>

#include "game/dialogue/LinesData.h"
#include "game/framework/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

namespace Dusklore {

std::string Lines::Cell(int language, int index) {
    if (index < 0 || index >= LinesData::kLineCount) {
        throw std::out_of_range("line id " + std::to_string(index) + " is outside the story table");
    }
    if (language < 0 || language >= LinesData::kLanguageCount) {
        throw std::out_of_range("language " + std::to_string(language) +
                                " is outside the story table");
    }
    // A local build of only some languages leaves the others out; they read as English.
    const char* cell = LinesData::kCells[language][index];
    // The fallback relies on row 0 being filled, since std::string cannot be built from a null
    // pointer.
    return cell ? cell : LinesData::kCells[0][index];
}

std::string Lines::getLine(int index) {
    int language = Engine::Settings::GetInt(SettingsKeys::Language, SettingsKeys::LanguageDefault);
    if (language < 0 || language >= LinesData::kLanguageCount) {
        // Once per run of the game, not once per line.
        static uint64_t warnedIn = 0;
        // The static outlives a run, so it holds a generation instead of a flag.
        if (warnedIn != Engine::Runtime::Current().Generation()) {
            Engine::Log::Warning("the stored language " + std::to_string(language) +
                                 " is not one of the game's languages; showing English");
            warnedIn = Engine::Runtime::Current().Generation();
        }
        language = 0;
    }
    return Cell(language, index);
}

}  // namespace Dusklore
