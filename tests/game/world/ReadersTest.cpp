/*
 * Tests a door, a note and a spell sheet, each used through its own component. The note and the
 * spell show a text panel, lock the player and ignore closing input for half a second of game
 * time, so the tests read, wait and then tap. Closing the note frees the player, and the first
 * closing also enables the fridge. Closing the spell calls the SpellHandover instance once and
 * destroys the sheet and its panel, with the player still locked.
 */
#include "../player/PlayerFixture.h"
#include "game/dialogue/Lines.h"
#include "game/world/Door.h"
#include "game/world/Note.h"
#include "game/world/Spell.h"
#include "game/world/SpellHandover.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::PlayerFixture;

namespace {

// Only counts the handover and unlocks nothing, so a player found locked afterwards shows that the
// spell leaves the unlocking to the story.
class RecordingStory : public SpellHandover {
public:
    void TriggerEvent() override { ++calls; }
    int calls = 0;
};

class ReadersTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        BuildPlayer();
        Frames(1);
    }
    void TearDown() override {
        // The instance may still point to a RecordingStory that was local to the test body and has
        // ended with it, so it is cleared before the rest is torn down.
        SpellHandover::SetInstance(nullptr);
        PlayerFixture::TearDown();
    }
    // A panel with a text label on it, hidden.
    SceneObject& Panel(const char* name, TextLabel*& label) {
        SceneObject& panel = runtime->CreateObject(name);
        label = &runtime->CreateObject("Text", &panel.GetTransform()).AddComponent<TextLabel>();
        panel.SetActive(false);
        return panel;
    }
    // The object stays inactive until its fields are set, because the note picks its font when it
    // first becomes active and needs its label by then. The fridge starts switched off so that the
    // first closing has something to change. A further call points noteText, noteInter and fridge
    // at the newest objects, while the older ones stay in the scene.
    Note& MakeNote() {
        SceneObject& o = runtime->CreateObject("Letter");
        o.SetActive(false);
        noteInter = &o.AddComponent<InteractObject>();
        Note& n = o.AddComponent<Note>();
        n.noteInter = noteInter;
        // Panel fills noteText, so this has to come before the line that hands the label to the
        // note.
        n.note = &Panel("NotePanel", noteText);
        n.text = noteText;
        fridge = &runtime->CreateObject("Fridge").AddComponent<InteractObject>();
        fridge->interactable = false;
        n.fridge = fridge;
        o.SetActive(true);
        return n;
    }
    Spell& MakeSpell() {
        SceneObject& o = runtime->CreateObject("SpellSheet");
        o.SetActive(false);
        // The spell is given no link to this component, yet Read is expected to switch it off; the
        // two share one object.
        spellInter = &o.AddComponent<InteractObject>();
        Spell& s = o.AddComponent<Spell>();
        s.spell = &Panel("SpellPanel", spellText);
        s.text = spellText;
        o.SetActive(true);
        return s;
    }
    void Wait(float seconds) { runtime->Simulate(seconds); }
    void Tap(KeyCode key) {
        Script().Now().Tap(key);
        Frames(1);
    }
    // True only while all three locks hold. Its negation would be satisfied by one released lock,
    // so the tests check the three separately once the player should be free.
    bool PlayerLockedAll() const {
        return movement->LookLocked() && movement->MovementLocked() && !interact->IsInteractable();
    }

    InteractObject* noteInter = nullptr;
    InteractObject* fridge = nullptr;
    TextLabel* noteText = nullptr;
    InteractObject* spellInter = nullptr;
    TextLabel* spellText = nullptr;
};

}  // namespace

TEST_F(ReadersTest, ADoorUsedTwiceWithinItsOpeningIgnoresTheSecondUse) {
    // The track's path has to match the name of the child created below, and the 3.5 second clip
    // is what the later waits are measured against.
    WriteFile("assets/resources/Anim/Door.anim.json", R"({
        "defaultState": "Closed",
        "states": {
          "Closed": {"clip": {"tracks": [{"path": "Hinge", "rotation": [[0, [0, 0, 0]]]}]}},
          "Open": {"clip": {"length": 3.5, "tracks": [{"path": "Hinge", "rotation": [[0, [0, 0, 0]], [3.5, [0, -95, 0]]]}]}}
        }})");
    SceneObject& o = runtime->CreateObject("Door");
    runtime->CreateObject("Hinge", &o.GetTransform());
    Animator& anim = o.AddComponent<Animator>();
    anim.controller = Resources::Load<AnimController>("Anim/Door");
    InteractObject& io = o.AddComponent<InteractObject>();
    Door& door = o.AddComponent<Door>();
    door.interactObject = &io;
    door.anim = &anim;
    // Uses reach the door through the action, so switching off `interactable` is enough to keep a
    // second use from calling Open.
    io.action.AddListener([&] { door.Open(); });

    io.InvokeEvent();
    EXPECT_EQ(anim.CurrentState(), "Open");
    EXPECT_FALSE(io.interactable);
    Wait(1);
    // About 1 / 3.5 = 0.29 of the swing. A restart would put the time back near 0, so a larger
    // value after the second use shows that the swing went on.
    const float partWay = anim.NormalizedTime();
    io.InvokeEvent();
    Frames(1);
    EXPECT_GT(anim.NormalizedTime(), partWay) << "the second use did not restart the swing";
    // 1 s, one frame and 2.4 s come to just over 3.4 s, short of the end; the 0.15 s that follow
    // carry it past 3.5 s.
    Wait(2.4f);
    EXPECT_FALSE(io.interactable) << "still moving just before 3.5 s";
    Wait(0.15f);
    EXPECT_TRUE(io.interactable);
    io.InvokeEvent();
    EXPECT_FALSE(io.interactable);
    EXPECT_EQ(anim.NormalizedTime(), 0) << "a later use plays the swing again";
}

TEST_F(ReadersTest, TheNoteShowsTheLetterLocksThePlayerAndIgnoresInputForHalfASecond) {
    MakeNote().Read();
    EXPECT_TRUE(noteText->Owner().ActiveInHierarchy());
    EXPECT_EQ(noteText->Text(), Lines::getLine(44));
    EXPECT_NE(noteText->Text().find('\n'), std::string::npos) << "the letter keeps its line breaks";
    EXPECT_TRUE(PlayerLockedAll());
    EXPECT_FALSE(noteInter->interactable);
    // 0.3 s lies inside the half-second guard, while two such waits add up to 0.6 s and lie beyond
    // it, so the same key is first ignored and then accepted.
    Wait(0.3f);
    Tap(KeyCode::Space);
    EXPECT_TRUE(noteText->Owner().ActiveInHierarchy()) << "too early";
    Wait(0.3f);
    Tap(KeyCode::Space);
    EXPECT_FALSE(noteText->Owner().ActiveInHierarchy());
    EXPECT_FALSE(movement->LookLocked());
    EXPECT_FALSE(movement->MovementLocked());
    EXPECT_TRUE(interact->IsInteractable());
    EXPECT_TRUE(noteInter->interactable) << "the note can be read again";
    EXPECT_TRUE(fridge->interactable);
}

TEST_F(ReadersTest, OnlyTheFirstClosingOfTheNoteTouchesTheFridge) {
    Note& note = MakeNote();
    struct Closing {
        const char* name;
        void (*input)(ScriptedInput::Frame&);
    };
    const Closing closings[] = {
        {"Space", [](ScriptedInput::Frame& f) { f.Tap(KeyCode::Space); }},
        {"Return", [](ScriptedInput::Frame& f) { f.Tap(KeyCode::Return); }},
        {"a tap",
         [](ScriptedInput::Frame& f) {
             f.Click({300, 200});
         }},
    };
    // True for Space only: Return and the tap have to close the note as well, but leave the fridge
    // switched off.
    bool first = true;
    for (const Closing& c : closings) {
        SCOPED_TRACE(c.name);
        note.Read();
        Wait(0.6f);
        ASSERT_TRUE(note.Reading());
        ScriptedInput::Frame frame = Script().Now();
        c.input(frame);
        Frames(1);
        EXPECT_FALSE(note.Reading());
        EXPECT_FALSE(noteText->Owner().ActiveInHierarchy());
        EXPECT_EQ(fridge->interactable, first)
            << "only the first closing makes the fridge interactable";
        fridge->interactable = false;  // as if the story had switched it off again
        first = false;
    }
}

TEST_F(ReadersTest, TheSpellHandsOverExactlyOnceAndRemovesItself) {
    RecordingStory story;
    SpellHandover::SetInstance(&story);
    Spell& spell = MakeSpell();
    // A Ref turns null when its object is destroyed, which lets the end of the test see that the
    // sheet is gone; `spell` itself must not be used after that.
    Ref<SceneObject> sheet = &spell.Owner();
    Ref<SceneObject> panel = &spellText->Owner().GetTransform().Parent()->Owner();
    spell.Read();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(spellText->Text(), Lines::getLine(118));
    EXPECT_FALSE(spellInter->interactable);
    EXPECT_TRUE(PlayerLockedAll());
    Wait(0.3f);
    Tap(KeyCode::Return);
    EXPECT_EQ(story.calls, 0) << "too early";
    Wait(0.3f);
    Tap(KeyCode::Space);
    EXPECT_EQ(story.calls, 1);
    // The handover is counted in the frame of the tap, whereas the destroyed objects are checked
    // only after one more frame.
    Frames(1);
    EXPECT_FALSE(sheet) << "the spell is gone";
    EXPECT_FALSE(panel);
    EXPECT_TRUE(PlayerLockedAll()) << "the story unlocks the player, not the spell";
    Tap(KeyCode::Space);
    EXPECT_EQ(story.calls, 1);
}

TEST_F(ReadersTest, ClosingStillWorksWhilePausedButTheGuardWaitsForGameTime) {
    Note& note = MakeNote();
    note.Read();
    Time::SetTimeScale(0);
    Wait(1);
    // Reading() turns true once the guard has run out. A second at time scale 0 adds no game time,
    // so the note is not yet ready to be closed.
    EXPECT_FALSE(note.Reading()) << "the half second is game time";
    Time::SetTimeScale(1);
    Wait(0.6f);
    Time::SetTimeScale(0);
    Tap(KeyCode::Space);
    EXPECT_FALSE(noteText->Owner().ActiveInHierarchy());
    Time::SetTimeScale(1);
}

TEST_F(ReadersTest, FontsFollowTheLanguageRowWhenTheReaderFirstBecomesActive) {
    struct Case {
        int row;
        const char* font;
        FontStyle style;
        float size;
    };
    // `row` is the value of the `language` setting, followed by what the note's label must get: 12
    // gives japanese, bold, 45. Several rows can share a result, as 16 and 17 do, and 0 and 7.
    const Case noteCases[] = {
        {0, "latin", FontStyle::Normal, 38},      {12, "japanese", FontStyle::Bold, 45},
        {17, "russian", FontStyle::Normal, 41},   {16, "russian", FontStyle::Normal, 41},
        {5, "arabic", FontStyle::Normal, 42},     {21, "persian", FontStyle::Normal, 45},
        {2, "chinese", FontStyle::Normal, 50},    {28, "hindi", FontStyle::Normal, 40},
        {11, "korean", FontStyle::Normal, 45},    {30, "mongol", FontStyle::Normal, 42},
        {31, "bulgarian", FontStyle::Normal, 42}, {19, "thai", FontStyle::Bold, 45},
        {23, "greek", FontStyle::Bold, 38},       {7, "latin", FontStyle::Normal, 38},
    };
    for (const Case& c : noteCases) {
        SCOPED_TRACE(c.row);
        // Has to be set before the readers are made, since they choose the font once. That is also
        // why every row makes a new note and a new spell.
        Settings::SetInt("language", c.row);
        MakeNote();
        Frames(1);
        EXPECT_EQ(noteText->Font(), c.font);
        EXPECT_EQ(noteText->Style(), c.style);
        EXPECT_FLOAT_EQ(noteText->FontSize(), c.size);

        // The spell picks the font only; its authored style and size stay.
        MakeSpell();
        // No row has size 60, so a size taken over from the note's rules would show up here.
        spellText->SetFontStyle(FontStyle::Bold);
        spellText->SetFontSize(60);
        Frames(1);
        EXPECT_EQ(spellText->Font(), c.font);
        EXPECT_EQ(spellText->Style(), FontStyle::Bold);
        EXPECT_FLOAT_EQ(spellText->FontSize(), 60);
    }
    // noteText is now the label of the last row, 7, which got latin; following the setting to 12
    // would turn it japanese.
    Settings::SetInt("language", 12);
    Frames(2);
    EXPECT_EQ(noteText->Font(), "latin") << "a later change of language does not change it";
}

TEST_F(ReadersTest, AuthoredFontNamesAreTheOnesUsed) {
    Settings::SetInt("language", 17);
    SceneObject& o = runtime->CreateObject("Letter");
    o.SetActive(false);
    Note& note = o.AddComponent<Note>();
    TextLabel* label = nullptr;
    note.note = &Panel("Panel", label);
    note.text = label;
    // Language 17 leads to the field `russian`, and the font used is whatever name that field
    // holds, so the label gets "bulgarian" with the language unchanged.
    note.russian = "bulgarian";
    o.SetActive(true);
    Frames(1);
    EXPECT_EQ(label->Font(), "bulgarian");
}
