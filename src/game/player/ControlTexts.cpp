/*
 * Turns a text key of the controls card into its English words by a scan of a small fixed table.
 */
#include "game/player/ControlTexts.h"

#include <array>
#include <utility>

namespace Dusklore {

std::string ControlText(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kEnglish{{
        {"controls.title", "Controls"},
        {"controls.move", "Move"},
        {"controls.look", "Look around"},
        {"controls.use", "Use"},
        {"controls.run", "Run"},
        {"controls.hint", "Hint"},
        {"controls.view", "Switch view"},
        {"controls.pause", "Pause"},
        {"controls.key.mouse", "Mouse"},
        {"controls.key.shift", "Shift"},
        {"controls.key.escape", "Esc"},
        {"controls.pad.left_stick", "Left stick"},
        {"controls.pad.right_stick", "Right stick"},
        {"controls.pad.start", "Start"},
    }};
    // The comparison is exact and case-sensitive, and the first match wins.
    for (const auto& [k, text] : kEnglish)
        if (k == key) return std::string(text);
    // An unknown key comes back as itself, so the label shows the key rather than nothing:
    // "controls.jump" gives "controls.jump".
    return std::string(key);
}

}  // namespace Dusklore
