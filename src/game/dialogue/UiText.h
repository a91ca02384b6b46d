#pragma once
// The interface text: every word on screen that is not a story line (menu and option labels,
// captions, hints, the loading card, messages), by key, in the player's language. Keys and
// texts live in assets/texts/<language>.txt and are compiled in (docs/texts.md says how to
// add one). The language is the "language" setting, read at every lookup, so a lookup after
// a change in the options already answers in the new language; labels that must follow a
// change while they are shown carry a LocalizedText.
//
// A key a language has not written yet shows the English text, and a key that English does
// not have shows the key itself, so a gap is visible but never empty; each gap warns once
// per run. `dusklore --check-content` fails on both.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/dialogue/TextsData.h"

namespace Dusklore {

class UiText {
public:
    using Arg = std::pair<std::string_view, std::string>;

    // The text of `key` in the current language.
    static std::string Get(std::string_view key);
    // The text of `key` with each {name} replaced by its argument, e.g.
    // Format("options.brightness_value", {{"percent", "40"}}).
    static std::string Format(std::string_view key, std::initializer_list<Arg> args);
    // The same for an explicit language row (an out-of-range row reads as English).
    static std::string Get(std::string_view key, int language);
    static std::string Format(std::string_view key, int language, std::initializer_list<Arg> args);

    // The stored language row, 0..32; a stored value outside that reads as 0.
    static int CurrentLanguage();

    // For the content check and tests: every key, sorted, and whether a row has written it.
    static std::vector<std::string_view> Keys();
    static bool Has(std::string_view key);
    static bool Has(std::string_view key, int language);

    // Replaces each {name} of `text` by its argument; unknown names stay as written.
    static std::string Fill(std::string text, std::initializer_list<Arg> args);

    // The table every lookup reads: the compiled one, unless a test puts a small one of its
    // own in place for its lifetime (entries sorted by key, as the generator writes them).
    class ScopedTable {
    public:
        ScopedTable(const TextsData::Entry* entries, int count);
        ~ScopedTable();
        ScopedTable(const ScopedTable&) = delete;
        ScopedTable& operator=(const ScopedTable&) = delete;

    private:
        const TextsData::Entry* previousEntries_;
        int previousCount_;
    };
};

}  // namespace Dusklore
