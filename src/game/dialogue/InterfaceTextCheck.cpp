/*
 * Checks the interface texts of each language for missing keys, missing glyphs and labels that do
 * not fit. TryLabels runs first and collects the misfits; the caller hands them to
 * CheckInterfaceText, which sorts them by language, adds the key and glyph counts, prints a line
 * per language and returns the totals.
 */
#include "game/dialogue/InterfaceTextCheck.h"

#include <ostream>

#include "game/dialogue/Languages.h"
#include "game/dialogue/LocalizedText.h"
#include "game/dialogue/UiText.h"
#include "platform/ui/FontLibrary.h"

namespace Dusklore {
namespace {

// A language not begun yet lacks every key; the first few say enough.
void List(std::ostream& out, const char* name, const std::vector<std::string>& items) {
    // With 15 items, the first 12 are printed, followed by " and 3 more".
    constexpr size_t kShown = 12;
    if (items.empty()) return;
    out << " " << name << "=";
    for (size_t i = 0; i < items.size() && i < kShown; ++i) out << (i ? "," : "") << items[i];
    if (items.size() > kShown) out << " and " << items.size() - kShown << " more";
}

}  // namespace

std::vector<LabelMisfit> TryLabels(const std::vector<LabelSite>& labels) {
    std::vector<LabelMisfit> misfits;
    for (const LabelSite& site : labels) {
        for (const LanguageInfo& language : Languages()) {
            // Each label is tried in each language, so one label can yield several misfits, told
            // apart by row.
            if (!site.label->FitsIn(language.row))
                misfits.push_back({language.row, site.where + " (" + site.label->key + ")"});
        }
    }
    return misfits;
}

InterfaceTextReport CheckInterfaceText(std::ostream& out, int labelCount,
                                       const std::vector<LabelMisfit>& misfits) {
    InterfaceTextReport total;
    Engine::FontLibrary& fonts = Engine::FontLibrary::Default();
    const std::vector<std::string_view> keys = UiText::Keys();
    for (const LanguageInfo& language : Languages()) {
        std::vector<std::string> missing, overflowing;
        int glyphs = 0;
        for (std::string_view key : keys) {
            if (!UiText::Has(key, language.row)) {
                // A missing key is counted once as missing and skipped, so it adds nothing to the
                // glyph count.
                missing.emplace_back(key);
                continue;
            }
            glyphs += fonts.CountMissingGlyphs(UiText::Get(key, language.row), language.font);
        }
        for (const LabelMisfit& misfit : misfits) {
            if (misfit.language == language.row) overflowing.push_back(misfit.where);
        }
        // Subtraction binds tighter than <<, so 200 keys with 3 missing print as 197/200.
        out << "texts " << language.code << ": keys=" << keys.size() - missing.size() << "/"
            << keys.size() << " missing_glyphs=" << glyphs << " overflows=" << overflowing.size();
        List(out, "missing_keys", missing);
        List(out, "overflowing_labels", overflowing);
        out << "\n";
        total.missingKeys += static_cast<int>(missing.size());
        total.missingGlyphs += glyphs;
        total.overflows += static_cast<int>(overflowing.size());
    }
    // labelCount is only reported here, to show how many labels the overflow figure covers; it
    // does not affect the totals.
    out << "texts: labels=" << labelCount << " missing_keys=" << total.missingKeys
        << " missing_glyphs=" << total.missingGlyphs << " overflows=" << total.overflows << "\n";
    return total;
}

}  // namespace Dusklore
