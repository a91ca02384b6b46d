/*
 * Holds the fixed table of languages and looks entries up by row. The row number ties everything
 * together: it is the stored language setting, the index into the story cells and the index into
 * this table. An entry's position must therefore equal its `row`, and reordering would change what
 * saved settings mean.
 */
#include "game/dialogue/Languages.h"

namespace Dusklore {

// Rows 5 and 21 are also written as plain numbers where speaker labels are chosen. If
// kLanguageCount grows without a new entry here, the array still compiles with a zeroed last one,
// whose row 0 reads the English cells with no font name.
const std::array<LanguageInfo, kLanguageCount>& Languages() {
    static const std::array<LanguageInfo, kLanguageCount> table{{
        {0, "en", "English", "latin", 38, false},
        {1, "vi", "Tiếng Việt", "latin", 38, false},
        {2, "zh-Hans", "简体中文", "chinese", 50, false},
        {3, "pt-BR", "Português (Brasil)", "latin", 38, false},
        {4, "sr-Latn", "Srpski", "latin", 38, false},
        {5, "ar", "العربية", "arabic", 40, true},
        {6, "hu", "Magyar", "latin", 38, false},
        {7, "pl", "Polski", "latin", 38, false},
        {8, "id", "Bahasa Indonesia", "latin", 38, false},
        {9, "es-419", "Español (Latinoamérica)", "latin", 38, false},
        {10, "tr", "Türkçe", "latin", 38, false},
        {11, "ko", "한국어", "korean", 45, false},
        {12, "ja", "日本語", "japanese", 45, false},
        {13, "fr", "Français", "latin", 38, false},
        {14, "it", "Italiano", "latin", 38, false},
        {15, "de", "Deutsch", "latin", 38, false},
        {16, "ru", "Русский", "russian", 40, false},
        {17, "uk", "Українська", "russian", 40, false},
        {18, "fil", "Filipino", "latin", 38, false},
        {19, "th", "ไทย", "thai", 45, false},
        {20, "nl", "Nederlands", "latin", 38, false},
        {21, "fa", "فارسی", "persian", 45, true},
        {22, "ro", "Română", "latin", 38, false},
        {23, "el", "Ελληνικά", "greek", 38, false},
        {24, "cs", "Čeština", "latin", 38, false},
        {25, "es-ES", "Español (España)", "latin", 38, false},
        {26, "lt", "Lietuvių", "latin", 38, false},
        {27, "sv", "Svenska", "latin", 38, false},
        {28, "hi", "हिन्दी", "hindi", 45, false},
        {29, "sq", "Shqip", "latin", 38, false},
        {30, "mn", "Монгол", "mongol", 42, false},
        {31, "bg", "Български", "bulgarian", 40, false},
        {32, "sk", "Slovenčina", "latin", 38, false},
    }};
    return table;
}

// Rows -1 and 33 both give entry 0, the same fallback Lines::getLine() uses for a bad setting.
const LanguageInfo& Language(int row) {
    if (row < 0 || row >= kLanguageCount) return Languages()[0];
    return Languages()[row];
}

}  // namespace Dusklore
