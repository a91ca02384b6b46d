#pragma once
// The 33 languages of the story, in the row order of the line table: each with its name in
// its own script (as the options list shows it), its file code under assets/lines/, the
// dialogue font and size, and whether it is written right to left.

#include <array>
#include <string_view>

namespace Dusklore {

struct LanguageInfo {
    int row;
    std::string_view code;        // assets/lines/<code>.txt
    std::string_view nativeName;  // shown in the options list
    std::string_view font;        // one of the twelve named fonts
    int dialogueFontSize;
    bool rightToLeft;
};

inline constexpr int kLanguageCount = 33;

const std::array<LanguageInfo, kLanguageCount>& Languages();
// The row's entry; an out-of-range row reads as English.
const LanguageInfo& Language(int row);

}  // namespace Dusklore
