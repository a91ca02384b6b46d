#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameFixture.h"
#include "game/dialogue/Languages.h"
#include "game/dialogue/LocalizedText.h"
#include "game/dialogue/UiText.h"
#include "game/framework/SettingsKeys.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace Engine;
using namespace Dusklore;

namespace {

constexpr int kArabic = 5;
constexpr int kJapanese = 12;
constexpr int kPersian = 21;

class UiTextTest : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        sink = Log::AddSink([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::Warning) warnings.emplace_back(message);
        });
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        GameFixture::TearDown();
    }
    void SetLanguage(int row) { Settings::SetInt(SettingsKeys::Language, row); }

    // A label on a canvas, of the given size, with a LocalizedText showing `key`.
    LocalizedText& Label(const std::string& key, Vec2 size = {600, 80}, float fontSize = 40,
                         HorizontalAlign align = HorizontalAlign::Center) {
        SceneObject& canvas = runtime->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& object = runtime->CreateObject("Label", &canvas.GetTransform());
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.sizeDelta = size;
        text = &object.AddComponent<TextLabel>();
        text->SetFontSize(fontSize);
        text->SetAlignment(align, VerticalAlign::Middle);
        LocalizedText& localized = object.AddComponent<LocalizedText>();
        localized.key = key;
        return localized;
    }

    int sink = 0;
    std::vector<std::string> warnings;
    TextLabel* text = nullptr;
};

TEST_F(UiTextTest, LooksUpTheCurrentLanguageAndFillsPlaceholders) {
    EXPECT_EQ(UiText::Get("menu.continue"), "Continue");
    EXPECT_EQ(UiText::Get("menu.continue", 0), UiText::Get("menu.continue"));
    EXPECT_EQ(UiText::Format("hud.distance", {{"meters", "12"}}), "12 m");
    // A placeholder the text does not have changes nothing; an argument holding braces is
    // not filled again.
    EXPECT_EQ(UiText::Fill("{a} and {b}", {{"a", "{b}"}, {"c", "x"}}), "{b} and {b}");
    EXPECT_TRUE(warnings.empty());

    // Keys come sorted, so the binary search finds every one of them.
    std::vector<std::string_view> keys = UiText::Keys();
    ASSERT_FALSE(keys.empty());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (std::string_view key : keys) EXPECT_TRUE(UiText::Has(key, 0)) << key;
}

TEST_F(UiTextTest, GapsShowEnglishOrTheKeyAndWarnOncePerRun) {
    EXPECT_EQ(UiText::Get("menu.no_such_key"), "menu.no_such_key");
    EXPECT_EQ(UiText::Get("menu.no_such_key"), "menu.no_such_key");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'menu.no_such_key'"), std::string::npos);

    // A stored language outside the table reads as English, without a warning of its own.
    SetLanguage(99);
    EXPECT_EQ(UiText::CurrentLanguage(), 0);
    EXPECT_EQ(UiText::Get("menu.continue"), "Continue");
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(UiTextTest, ALabelShowsItsKeyAndFollowsALanguageChangeOnTheNextFrame) {
    LocalizedText& localized = Label("menu.continue");
    Frames(1);
    EXPECT_EQ(text->Text(), UiText::Get("menu.continue", 0));
    EXPECT_EQ(text->Font(), "latin");

    for (int row : {kJapanese, kArabic, 0}) {
        SetLanguage(row);
        Frames(1);
        EXPECT_EQ(localized.ShownLanguage(), row);
        EXPECT_EQ(text->Text(), UiText::Get("menu.continue", row));
        EXPECT_EQ(text->Font(), Language(row).font);
        if (row != 0) {
            EXPECT_NE(text->Text(), "Continue") << row;
        }
    }
}

TEST_F(UiTextTest, CodeSetsAKeyWithArgumentsThatSurvivesALanguageChange) {
    LocalizedText& localized = Label("menu.continue");
    Frames(1);
    localized.SetKey("hud.distance", {{"meters", "7"}});
    EXPECT_EQ(text->Text(), UiText::Format("hud.distance", {{"meters", "7"}}));
    SetLanguage(kJapanese);
    Frames(1);
    EXPECT_EQ(text->Text(), UiText::Format("hud.distance", kJapanese, {{"meters", "7"}}));
}

TEST_F(UiTextTest, ALeftAlignedLabelSitsOnTheRightInArabicAndPersianLikeTheDialogue) {
    // Where the one line starts in an 800-unit rect, for an authored left alignment.
    auto lineStart = [&](int row) {
        SetLanguage(row);
        Label("menu.tagline", {800, 60}, 32, HorizontalAlign::Left);
        Frames(1);
        const LayoutResult& layout = text->Layout();
        EXPECT_EQ(layout.LineCount(), 1) << row;
        return layout.lines.empty() ? -1.0f : layout.lines[0].x;
    };
    for (int row : {0, kJapanese}) EXPECT_LT(lineStart(row), 10.0f) << row;
    for (int row : {kArabic, kPersian}) {
        const float start = lineStart(row);
        EXPECT_GT(start, 100.0f) << row;
        EXPECT_NEAR(start + text->Layout().lines[0].width, 800.0f, 10.0f) << row;
    }
    // Centre and right stay as authored.
    SetLanguage(kArabic);
    Label("menu.tagline", {800, 60}, 32, HorizontalAlign::Center);
    Frames(1);
    EXPECT_EQ(text->HorizontalAlignment(), HorizontalAlign::Center);
}

// Arabic and Persian lines that open on a Latin word ("Esc", "Start", the game's name) still
// run right to left, so the word stands at the right and the full stop at the left; a line
// with no Arabic letter, and every line of a left-to-right language, keep their direction.
TEST_F(UiTextTest, ARightToLeftLineThatOpensOnALatinWordKeepsItsLanguagesDirection) {
    const struct {
        int row;
        const char* key;
        bool rightToLeft;
    } cases[] = {
        {kArabic, "pause.keys", true},             // "Esc للاستئناف، ..."
        {kArabic, "pause.keys_pad", true},         // "Start أو B ..."
        {kPersian, "sandbox.consent_body", true},  // opens on "Dusklore"
        {kArabic, "menu.tagline", true},
        {kArabic, "controls.key.shift", false},  // "Shift": nothing to turn
        {0, "pause.keys", false},
        {kJapanese, "pause.keys", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in row " + std::to_string(c.row));
        SetLanguage(c.row);
        Label(c.key, {1600, 80}, 32, HorizontalAlign::Left);
        Frames(1);
        const LayoutResult& layout = text->Layout();
        ASSERT_FALSE(layout.lines.empty());
        EXPECT_EQ(layout.lines[0].rightToLeft, c.rightToLeft);
    }
}

TEST_F(UiTextTest, ATextTooLongForItsRectIsSetSmallerDownToTheFloor) {
    // One line of a long hint in a narrow rect, with no wrapping room: it shrinks, but no
    // further than three quarters of the authored size.
    Label("hint.scene3.0", {300, 50}, 40);
    Frames(1);
    EXPECT_LT(text->FontSize(), 40.0f);
    EXPECT_GE(text->FontSize(), 30.0f);

    Label("menu.exit", {600, 80}, 40);
    Frames(1);
    EXPECT_EQ(text->FontSize(), 40.0f);
    EXPECT_FALSE(text->Overflows());
}

}  // namespace
