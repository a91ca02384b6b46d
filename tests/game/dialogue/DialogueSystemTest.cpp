/*
 * Drives a DialogueSystem through real story lines in a small hand-built box. A run types its line
 * character by character; a press during typing completes the line, and a press on a whole line
 * moves on or, after the last, closes the box and calls back. State() reads 1 while a line is
 * typing and 2 while it waits whole. Tests step frames, tap Space, and read the label, the
 * recorded voice clips and the callback count. The role tables are checked on their own at the
 * end.
 */
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "game/dialogue/DialogueSystem.h"
#include "game/dialogue/Lines.h"
#include "game/framework/SettingsKeys.h"
#include "game/player/GameControlManager.h"
#include "platform/ui/CanvasGroup.h"

using namespace Engine;
using namespace Dusklore;

namespace {

// Lines 9 and 10 of the story: "Really?" (the son) and "1|Of course!" (the mother).
constexpr int kSonLine = 9;
constexpr int kMomLine = 10;

class DialogueTest : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Three numbered clips for each role, such as MOM1 to MOM3, since a typed letter plays one
        // of its speaker's three.
        for (const char* role : {"SON", "MOM", "DAD", "DOLL"})
            for (int k = 1; k <= 3; ++k) WriteClip(std::string("Sounds/Voice/") + role + std::to_string(k));
        SceneObject& box = runtime->CreateObject("Dialogue");
        SceneObject& bg = runtime->CreateObject("Background", &box.GetTransform());
        background = &bg.AddComponent<Image>();
        background->SetEnabled(false);
        // The label sits under the background and, unlike the background and the source, is not
        // handed to the dialogue, which has to reach it by itself.
        SceneObject& text = runtime->CreateObject("Text", &bg.GetTransform());
        label = &text.AddComponent<TextLabel>();
        AudioSource& source = box.AddComponent<AudioSource>();
        dialogue = &box.AddComponent<DialogueSystem>();
        dialogue->background = background;
        dialogue->source = &source;
        dialogue->loadSpeed = 0.05f;  // a character every three frames at 60 per second
    }
    void Start(int from, int to) {
        dialogue->StartDialogue(from, to, [this] { ++callbacks; });
    }
    void Press() {
        Script().Now().Tap(KeyCode::Space);
        Frames(1);
    }
    // A press, then long enough for the typing routine to notice it at the end of its wait.
    void PressAndSettle() {
        Press();
        // One wait lasts three frames, so four cover what is left of it wherever the press falls.
        Frames(4);
    }
    int VoicePlays() {
        int n = 0;
        // Searching back from position 0 matches only at the start of the path, so clips from
        // other folders are not counted.
        for (auto& p : Audio().Plays()) n += p.clipPath.rfind("Sounds/Voice/", 0) == 0;
        return n;
    }
    Image* background = nullptr;
    TextLabel* label = nullptr;
    DialogueSystem* dialogue = nullptr;
    int callbacks = 0;
};

}  // namespace

TEST_F(DialogueTest, OneLineRunTypesWaitsForAPressThenClosesAndCallsBack) {
    Start(kSonLine, kSonLine);
    EXPECT_TRUE(background->IsEnabled());
    // The first letter is already shown before a frame has run, because typing begins inside
    // StartDialogue.
    EXPECT_EQ(label->Text(), "SON\nR<color=#00000000>eally?") << "the untyped tail is laid out but transparent";
    // Six characters are left at three frames each, about 18 frames, so 60 is ample.
    Frames(60);
    // A line typed to its end keeps the colour tag with nothing after it; one completed by a press
    // has no tag.
    EXPECT_EQ(label->Text(), "SON\nReally?<color=#00000000>");
    EXPECT_EQ(dialogue->State(), 2);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(dialogue->IsDialoging());
    Press();
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(background->IsEnabled());
    EXPECT_FALSE(dialogue->IsDialoging());
    EXPECT_EQ(label->Text(), "");
}

TEST_F(DialogueTest, APressDuringTypingCompletesTheLineWithoutAdvancing) {
    // A second line follows in this run, so a press that advanced too early would change the
    // label.
    Start(kMomLine, kMomLine + 1);
    Frames(4);
    PressAndSettle();
    EXPECT_EQ(label->Text(), "MOM\nOf course!");
    EXPECT_EQ(dialogue->State(), 2);
    Frames(30);
    EXPECT_EQ(label->Text(), "MOM\nOf course!") << "a completed line waits for its own press";
    Press();
    EXPECT_EQ(label->Text().rfind("MOM\n", 0), 0u);
    EXPECT_NE(label->Text(), "MOM\nOf course!") << "the second press moved on to the next line";
    EXPECT_EQ(callbacks, 0);
}

TEST_F(DialogueTest, PausedGameIgnoresPressesAndTypingResumesWhereItStood) {
    Start(kMomLine, kMomLine);
    // Seven frames at three to a character leave the ten-character line partly typed.
    Frames(7);
    std::string before = label->Text();
    Time::SetTimeScale(0);
    Press();
    Frames(30);
    EXPECT_EQ(label->Text(), before);
    EXPECT_EQ(dialogue->State(), 1) << "the press while paused did not count";
    Time::SetTimeScale(1);
    Frames(3);
    // The tag marks where the untyped tail begins, so its moving right means more characters have
    // been typed.
    EXPECT_GT(label->Text().find("<color"), before.find("<color")) << "typing went on from the same character";
}

TEST_F(DialogueTest, EveryLetterBlipsButPunctuationAndBlanksDoNot) {
    Start(kMomLine, kMomLine);  // "Of course!": 8 letters, a blank and a '!'
    // Ten characters need about 30 frames, so the whole line is typed well within 80.
    Frames(80);
    EXPECT_EQ(VoicePlays(), 8);
    for (auto& p : Audio().Plays()) {
        EXPECT_EQ(p.clipPath.rfind("Sounds/Voice/MOM", 0), 0u) << p.clipPath;
        // The last character of the path is the clip's number: a path ending in MOM2 gives 2.
        int k = p.clipPath.back() - '0';
        EXPECT_TRUE(k >= 1 && k <= 3) << p.clipPath;
    }
}

TEST_F(DialogueTest, ArabicShowsTheTranslatedLabelWhileTheClipPathKeepsTheEnglishOne) {
    Settings::SetInt(SettingsKeys::Language, 5);
    Start(kSonLine, kSonLine);
    Frames(2);
    EXPECT_EQ(label->Text().rfind("الابن\n", 0), 0u) << label->Text();
    // Asserted rather than expected, because front() on an empty list below would be undefined.
    ASSERT_GT(VoicePlays(), 0);
    EXPECT_EQ(Audio().Plays().front().clipPath.rfind("Sounds/Voice/SON", 0), 0u);
}

TEST_F(DialogueTest, ALanguageChangeBetweenTwoLinesShowsTheNextLineInTheNewLanguage) {
    Start(kSonLine, kMomLine);
    PressAndSettle();
    Settings::SetInt(SettingsKeys::Language, 21);
    PressAndSettle();
    PressAndSettle();
    std::string persian = Lines::Cell(21, kMomLine);
    // Keeps the text after the role code. If there were no bar, npos + 1 wraps to 0 and the whole
    // cell would be kept.
    std::string text = persian.substr(persian.rfind('|') + 1);
    EXPECT_EQ(label->Text(), "مامان\n" + text);
}

TEST_F(DialogueTest, AnAbandonedRunNeverCallsBack) {
    int first = 0;
    dialogue->StartDialogue(kSonLine, kMomLine, [&] { ++first; });
    Frames(5);
    // Starting again in the middle of a run replaces it: only the callback given here fires, once
    // its own line is dismissed.
    Start(kMomLine, kMomLine);
    Frames(60);
    Press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(DialogueTest, AnEmptyRangeClosesAtOnce) {
    // The first id lies past the last, so there is no line to show and the callback runs inside
    // the call, without a press.
    Start(5, 4);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(background->IsEnabled());
    EXPECT_FALSE(dialogue->IsDialoging());
}

TEST(DialogueRolesTest, CodesAndTranslatedLabels) {
    struct Case {
        const char* code;
        const char* english;
        const char* arabic;
        const char* persian;
    };
    // Code 7 keeps one label in the three languages. "12" gives an empty label rather than MOM, so
    // the whole code has to match and not just its first digit.
    const Case cases[] = {{"1", "MOM", "الأم", "مامان"},  {"2", "DAD", "الأب", "پدر"},
                          {"3", "DOLL", "دمية", "عروسک"}, {"4", "CAT", "قطة", "گربه"},
                          {"5", "KID", "فتى", "بچه"},     {"6", "COP", "شرطي", "پلیس"},
                          {"7", "VEXMOOR", "VEXMOOR", "VEXMOOR"}, {"8", "", "", ""},
                          {"", "", "", ""},               {"12", "", "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(DialogueSystem::GetRole(c.code), c.english) << c.code;
        // The translations are looked up by the English label, not by the code, and an empty label
        // stays empty.
        EXPECT_EQ(DialogueSystem::GetRoleArabic(c.english), c.arabic) << c.code;
        EXPECT_EQ(DialogueSystem::GetRolePersian(c.english), c.persian) << c.code;
    }
    // The son has no code in the table, as his lines carry none, so his two translations are
    // checked apart.
    EXPECT_EQ(DialogueSystem::GetRoleArabic("SON"), "الابن");
    EXPECT_EQ(DialogueSystem::GetRolePersian("SON"), "پسر");
}
