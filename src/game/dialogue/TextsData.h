#pragma once

// The interface text of every language, as built from assets/texts/<language>.txt by
// tools/gen_texts.py (the build regenerates it whenever a language file changes).
//
// kEntries holds kKeyCount entries sorted by key (byte order), each with one text per
// language row (0 English ... 32 Slovak). What stays true:
//   - every key has its English text; another row holds nullptr where that language has
//     not written the key yet;
//   - a row's text has exactly the {placeholders} of the English text;
//   - no text carries markup ('<', '>') or TABs; "\n" in a file is a newline here.
namespace Dusklore::TextsData {

constexpr int kLanguageCount = 33;

struct Entry {
    const char* key;
    const char* texts[kLanguageCount];
};

extern const int kKeyCount;
extern const Entry kEntries[];

}  // namespace Dusklore::TextsData
