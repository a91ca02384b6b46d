/*
 * Finds interface text by key in a sorted table and fills its placeholders. Get brings the row
 * into range, searches for the entry and falls back from the language's text to English, or to the
 * key itself when there is no entry; Format runs that result through Fill. Lookups reach the table
 * through two file-level variables, which ScopedTable swaps and later restores.
 */
#include "game/dialogue/UiText.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "game/dialogue/TextsData.h"
#include "game/framework/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

namespace Dusklore {
namespace {

// These two change together: FindEntry works out the end of its search from the count.
const TextsData::Entry* tableEntries = TextsData::kEntries;
int tableCount = TextsData::kKeyCount;

const TextsData::Entry* FindEntry(std::string_view key) {
    const TextsData::Entry* begin = tableEntries;
    const TextsData::Entry* end = begin + tableCount;
    // Binary search, so the entries must be in the byte order that string_view compares by. A
    // missing key lands on its successor or on the end, and the test below turns both into null.
    const TextsData::Entry* found =
        std::lower_bound(begin, end, key, [](const TextsData::Entry& entry, std::string_view k) {
            return std::string_view(entry.key) < k;
        });
    return found != end && std::string_view(found->key) == key ? found : nullptr;
}

// One warning per gap and run of the game: a label asked every frame must not flood the log.
void WarnOnce(std::string_view key, int language, const std::string& message) {
    // Holds key and row; Get passes row -1 for a key with no entry at all, which keeps that gap
    // apart from a missing translation.
    static std::set<std::pair<std::string, int>> warned;
    static uint64_t warnedIn = 0;
    if (Engine::Runtime::HasCurrent() && warnedIn != Engine::Runtime::Current().Generation()) {
        warned.clear();
        warnedIn = Engine::Runtime::Current().Generation();
    }
    if (warned.emplace(std::string(key), language).second) Engine::Log::Warning(message);
}

int ValidRow(int language) {
    return language >= 0 && language < TextsData::kLanguageCount ? language : 0;
}

}  // namespace

// With no runtime the answer is English and the settings are not asked.
int UiText::CurrentLanguage() {
    if (!Engine::Runtime::HasCurrent()) return 0;
    return ValidRow(
        Engine::Settings::GetInt(SettingsKeys::Language, SettingsKeys::LanguageDefault));
}

std::string UiText::Get(std::string_view key) {
    return Get(key, CurrentLanguage());
}

std::string UiText::Get(std::string_view key, int language) {
    language = ValidRow(language);
    const TextsData::Entry* entry = FindEntry(key);
    if (!entry) {
        WarnOnce(key, -1,
                 "no interface text has the key '" + std::string(key) + "'; showing the key");
        return std::string(key);
    }
    if (const char* text = entry->texts[language]) return text;
    WarnOnce(key, language,
             "the interface text '" + std::string(key) + "' is not written in language " +
                 std::to_string(language) + " yet; showing English");
    return entry->texts[0];
}

std::string UiText::Format(std::string_view key, std::initializer_list<Arg> args) {
    return Fill(Get(key), args);
}

std::string UiText::Format(std::string_view key, int language, std::initializer_list<Arg> args) {
    return Fill(Get(key, language), args);
}

// Arguments are applied in turn, each to all its occurrences. With percent = "40", "{percent}%"
// has nine characters replaced at 0 and becomes "40%"; the search resumes at 2, just past the
// inserted value.
std::string UiText::Fill(std::string text, std::initializer_list<Arg> args) {
    for (const Arg& arg : args) {
        const std::string placeholder = "{" + std::string(arg.first) + "}";
        // Search on after each replacement, so an argument that itself holds braces is left
        // as it is.
        for (size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + arg.second.size()))
            text.replace(at, placeholder.size(), arg.second);
    }
    return text;
}

// The views point at the table's own key strings, so they must not outlive them when a ScopedTable
// supplied the table.
std::vector<std::string_view> UiText::Keys() {
    std::vector<std::string_view> keys;
    keys.reserve(tableCount);
    for (int i = 0; i < tableCount; ++i) keys.emplace_back(tableEntries[i].key);
    return keys;
}

bool UiText::Has(std::string_view key) {
    return FindEntry(key) != nullptr;
}

// Unlike Get, this does not read a bad row as English: row 33 answers false, as does a null text.
bool UiText::Has(std::string_view key, int language) {
    const TextsData::Entry* entry = FindEntry(key);
    return entry && language >= 0 && language < TextsData::kLanguageCount && entry->texts[language];
}

// The old table is saved before the body overwrites it. The entries are not copied and must
// outlive this object, and nested tables must end in reverse order for the right one to come back.
UiText::ScopedTable::ScopedTable(const TextsData::Entry* entries, int count)
    : previousEntries_(tableEntries), previousCount_(tableCount) {
    tableEntries = entries;
    tableCount = count;
}

UiText::ScopedTable::~ScopedTable() {
    tableEntries = previousEntries_;
    tableCount = previousCount_;
}

}  // namespace Dusklore
