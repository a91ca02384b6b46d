// The interface text's content check over small tables of its own: a key one language has
// not written, a character no font has, and a label too small for its text all fail it.

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "../GameFixture.h"
#include "game/dialogue/InterfaceTextCheck.h"
#include "game/dialogue/Languages.h"
#include "game/dialogue/LocalizedText.h"
#include "game/dialogue/UiText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace Engine;
using namespace Dusklore;

namespace {

constexpr int kFrench = 13;
constexpr int kThai = 19;

// One entry with the same text in every language, then the changes a case asks for.
TextsData::Entry Written(const char* key, const char* text) {
    TextsData::Entry entry{key, {}};
    for (const char*& cell : entry.texts) cell = text;
    return entry;
}

class InterfaceTextCheckTest : public GameTest::GameFixture {
protected:
    InterfaceTextReport Check(const std::vector<LabelMisfit>& misfits = {}) {
        report.str("");
        return CheckInterfaceText(report, 0, misfits);
    }
    std::string LineOf(const char* code) {
        std::istringstream lines(report.str());
        const std::string start = std::string("texts ") + code + ":";
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(start, 0) == 0) return line;
        return "";
    }
    LocalizedText& Label(const char* key, Vec2 size) {
        SceneObject& canvas = runtime->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& object = runtime->CreateObject("Label", &canvas.GetTransform());
        object.AddComponent<RectTransform>().sizeDelta = size;
        object.AddComponent<TextLabel>().SetFontSize(36);
        LocalizedText& localized = object.AddComponent<LocalizedText>();
        localized.key = key;
        return localized;
    }
    std::ostringstream report;
};

TEST_F(InterfaceTextCheckTest, EveryKeyWrittenInEveryLanguagePasses) {
    const std::array<TextsData::Entry, 2> table{Written("menu.back", "Back"),
                                                Written("menu.exit", "Exit")};
    UiText::ScopedTable scoped(table.data(), static_cast<int>(table.size()));
    EXPECT_TRUE(Check().Passed());
    EXPECT_EQ(LineOf("fr"), "texts fr: keys=2/2 missing_glyphs=0 overflows=0");
}

TEST_F(InterfaceTextCheckTest, AKeyOneLanguageLacksFailsTheCheckAndIsNamed) {
    std::array<TextsData::Entry, 2> table{Written("menu.back", "Back"),
                                          Written("menu.exit", "Exit")};
    table[1].texts[kFrench] = nullptr;
    UiText::ScopedTable scoped(table.data(), static_cast<int>(table.size()));
    InterfaceTextReport result = Check();
    EXPECT_FALSE(result.Passed());
    EXPECT_EQ(result.missingKeys, 1);
    EXPECT_EQ(LineOf("fr"),
              "texts fr: keys=1/2 missing_glyphs=0 overflows=0 missing_keys=menu.exit");
    EXPECT_EQ(LineOf("de"), "texts de: keys=2/2 missing_glyphs=0 overflows=0");
    // In play the gap shows English.
    EXPECT_EQ(UiText::Get("menu.exit", kFrench), "Exit");
}

TEST_F(InterfaceTextCheckTest, ACharacterTheLanguagesFontLacksFailsTheCheck) {
    // U+E000 is a private-use character: no font of the game has it.
    std::array<TextsData::Entry, 1> table{Written("menu.back", "Back")};
    table[0].texts[kThai] = "\xEE\x80\x80 Back";
    UiText::ScopedTable scoped(table.data(), static_cast<int>(table.size()));
    InterfaceTextReport result = Check();
    EXPECT_FALSE(result.Passed());
    EXPECT_EQ(result.missingGlyphs, 1);
    EXPECT_EQ(LineOf("th"), "texts th: keys=1/1 missing_glyphs=1 overflows=0");
}

TEST_F(InterfaceTextCheckTest, ALabelTooSmallForItsTextInOneLanguageIsReportedForThatLanguage) {
    std::array<TextsData::Entry, 1> table{Written("menu.back", "Back")};
    table[0].texts[kFrench] = "Revenir au menu précédent, celui d'avant, tout en haut de la liste";
    UiText::ScopedTable scoped(table.data(), static_cast<int>(table.size()));
    LocalizedText& label = Label("menu.back", {200, 50});
    Frames(1);
    const std::string shown = label.label->Text();

    std::vector<LabelMisfit> misfits = TryLabels({{"Menu/Back", &label}});
    ASSERT_EQ(misfits.size(), 1u);
    EXPECT_EQ(misfits[0].language, kFrench);
    EXPECT_EQ(misfits[0].where, "Menu/Back (menu.back)");
    // Trying languages leaves the label as it was.
    EXPECT_EQ(label.label->Text(), shown);
    EXPECT_EQ(label.label->FontSize(), 36.0f);

    InterfaceTextReport result = Check(misfits);
    EXPECT_FALSE(result.Passed());
    EXPECT_EQ(
        LineOf("fr"),
        "texts fr: keys=1/1 missing_glyphs=0 overflows=1 overflowing_labels=Menu/Back (menu.back)");
}

// A label with a pad's text beside its keyboard text is checked with both: the pad's text
// too long in one language is reported, though the keyboard's fits.
TEST_F(InterfaceTextCheckTest, ThePadsTextOfALabelIsCheckedAsWell) {
    std::array<TextsData::Entry, 2> table{Written("menu.help", "Esc: back"),
                                          Written("menu.help_pad", "B: back")};
    table[1].texts[kFrench] = "Le bouton B ramène au menu précédent, celui d'avant, tout en haut";
    UiText::ScopedTable scoped(table.data(), static_cast<int>(table.size()));
    LocalizedText& label = Label("menu.help", {200, 50});
    label.gamepadKey = "menu.help_pad";
    Frames(1);
    EXPECT_EQ(label.label->Text(), "Esc: back") << "no pad played yet";

    std::vector<LabelMisfit> misfits = TryLabels({{"Menu/Help", &label}});
    ASSERT_EQ(misfits.size(), 1u);
    EXPECT_EQ(misfits[0].language, kFrench);
    EXPECT_EQ(label.label->Text(), "Esc: back") << "left as it was";
}

}  // namespace
