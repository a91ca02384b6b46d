// The shipped HUD played from a keyboard, a mouse and a gamepad as well as by touch: the
// touch controls that step aside, the keys that stand in for them, the cue on what can be
// used, the banner of a new hint and the controls card.

#include "ShippedAssetsFixture.h"
#include "game/framework/SettingsKeys.h"
#include "game/player/ControlsCard.h"
#include "game/player/GameControllerModeManager.h"
#include "game/player/GameHints.h"
#include "game/player/HintBanner.h"
#include "game/player/InteractionCue.h"
#include "game/player/PlayerInteract.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/world/InteractObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::ShippedAssetsFixture;

namespace {

// Plays the shipped scene with scripted input. hud and hints point into the running scene, while
// player, box and usable stay null until AddPlayerAndBox has run.
class DesktopHudTest : public ShippedAssetsFixture {
protected:
    void SetUp() override {
        ShippedAssetsFixture::SetUp();
        hud = GameControlManager::Instance();
        hints = GameHintManager::Instance();
        ASSERT_TRUE(hud && hints);
        // The event is static and outlives each test, and the listener captures this, so the id is
        // kept for TearDown to take the listener off again.
        adListener = GameControlManager::adRequested.AddListener(
            [this](const std::string& kind) { ads.push_back(kind); });
        // Replaces the list with two known hints whose ids, 0 and 1, are what the tests pass to
        // SetHint. Neither has an indicator object.
        hints->m_CurrentHintList = std::make_shared<HintList>(
            HintList{{0, "Look for the doll", {}}, {1, "Go down to the kitchen", {}}});
        Frames(1);
    }
    void TearDown() override {
        GameControlManager::adRequested.RemoveListener(adListener);
        ShippedAssetsFixture::TearDown();
    }

    // A player on a floor, looking along +Z at a usable box 2 m ahead at eye height.
    void AddPlayerAndBox() {
        runtime->CreateObject("Floor").AddComponent<PlaneCollider>();
        ASSERT_NE(runtime->Instantiate("Player"), nullptr);
        player = PlayerManager::Instance();
        ASSERT_NE(player, nullptr);
        box = &runtime->CreateObject("Box");
        // The height comes from the player's own camera offset, so the level view ray meets the
        // box. At 3 m wide it spans x from -1.5 to 1.5.
        box->GetTransform().SetPosition({0, player->movement->camOffset, 2});
        box->AddComponent<BoxCollider>().size = {3, 1, 1};
        usable = &box->AddComponent<InteractObject>();
        Frames(2);
    }

    // Seen and pressable by touch: the look area and the hint button stand for their groups.
    bool TouchControlsShown(const char* name = "LookArea") {
        SceneObject* o = runtime->Find(name);
        const GroupState s = CanvasGroup::StateOf(*o);
        // Both halves count: a control can be drawn yet let presses through, or take them while it
        // is invisible.
        return s.alpha > 0 && s.blocksRaycasts;
    }
    // Gives the screen point at which a touch lands on the named object. The object must exist and
    // carry a RectTransform, since neither is checked here.
    Vec2 CentreOf(const char* name) {
        return ScreenCenterOf(*runtime->Find(name)->GetComponent<RectTransform>());
    }
    bool PanelShown() { return hints->HintContainer->Owner().ActiveSelf(); }
    bool HintButtonShown() { return hints->m_HintButton->Owner().ActiveSelf(); }
    // Counts from the start of the test or the last ads.clear(), so later checks in one round see
    // running totals.
    int Ads(const std::string& kind) {
        return static_cast<int>(std::count(ads.begin(), ads.end(), kind));
    }

    GameControlManager* hud = nullptr;
    GameHintManager* hints = nullptr;
    PlayerManager* player = nullptr;
    SceneObject* box = nullptr;
    InteractObject* usable = nullptr;
    std::vector<std::string> ads;
    int adListener = -1;
};

}  // namespace

TEST_F(DesktopHudTest, TheTouchControlsShowOnlyWhileTheTouchScreenIsPlayed) {
    struct Case {
        const char* what;
        std::function<void(ScriptedInput::Frame)> act;
        bool shown;
    };
    // The rows run in order on one scene and each starts from what the last one left. Finger 3
    // goes down, a pad button is tapped while it is held, and the controls stay; once it lifts,
    // the pad counts as the last device and they go. Finger 4 lifts with no other device used in
    // between, so they stay.
    const Case cases[] = {
        {"a key", [](ScriptedInput::Frame f) { f.Tap(KeyCode::W); }, false},
        {"a touch",
         [](ScriptedInput::Frame f) {
             f.TouchBegin(3, {900, 500});
         },
         true},
        {"a pad button while the finger is down",
         [](ScriptedInput::Frame f) { f.Tap(GamepadButton::South); }, true},
        {"the finger lifted after it",
         [](ScriptedInput::Frame f) {
             f.TouchEnd(3, {900, 500});
         },
         false},
        {"another touch",
         [](ScriptedInput::Frame f) {
             f.TouchBegin(4, {900, 500});
         },
         true},
        {"its end",
         [](ScriptedInput::Frame f) {
             f.TouchEnd(4, {900, 500});
         },
         true},
        {"the mouse moving",
         [](ScriptedInput::Frame f) {
             f.MovePointer({400, 300});
         },
         false},
        {"a tap",
         [](ScriptedInput::Frame f) {
             // Down and up fall in the same frame, so a touch too short to be seen as held must
             // still bring the controls back.
             f.TouchBegin(5, {900, 500}).TouchEnd(5, {900, 500});
         },
         true},
        {"the pad's stick", [](ScriptedInput::Frame f) { f.HoldAxis("Horizontal", 1, 2); }, false},
    };
    EXPECT_TRUE(TouchControlsShown()) << "before any device has been used";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(Script().Now());
        Frames(2);
        EXPECT_EQ(TouchControlsShown("LookArea"), c.shown);
        EXPECT_EQ(TouchControlsShown("SprintButton"), c.shown);
        EXPECT_EQ(TouchControlsShown("OptionsButton"), c.shown);
        EXPECT_EQ(TouchControlsShown("ModeButton"), c.shown);
    }
    // The hint panel is not a control: it shows for every device.
    hints->SetHint(0);
    // The last row left the stick in use and the touch controls hidden, so a visible panel here
    // shows that it does not fade with them.
    hints->ShowHintRewarded();
    Frames(1);
    EXPECT_GT(CanvasGroup::StateOf(hints->HintContainer->Owner()).alpha, 0);
}

TEST_F(DesktopHudTest, ACutsceneStillHidesTheTouchControlsOfATouchPlayer) {
    // The finger is never lifted, so touch remains the device in use and only ControlsStatus can
    // account for the controls going and coming back.
    Script().Now().TouchBegin(1, {900, 500});
    Frames(1);
    ASSERT_TRUE(TouchControlsShown());
    hud->ControlsStatus(false);
    Frames(1);
    EXPECT_EQ(CanvasGroup::StateOf(*runtime->Find("LookArea")).alpha, 0);
    EXPECT_EQ(CanvasGroup::StateOf(*runtime->Find("ModeButton")).alpha, 0);
    hud->ControlsStatus(true);
    Frames(1);
    EXPECT_TRUE(TouchControlsShown());
}

TEST_F(DesktopHudTest, ATouchOnAHiddenButtonPressesItAndOtherDevicesDoNotCutItShort) {
    // With a hint set the button object itself is active, so what hides it below is the pad being
    // in use.
    hints->SetHint(1);
    Script().Now().Tap(GamepadButton::South);
    Frames(2);
    ASSERT_FALSE(TouchControlsShown("HintButton"));
    const Vec2 at = CentreOf("HintButton");
    // The finger goes down now, the mouse axis moves for the next two frames and the finger lifts
    // in the third, so the other device's input falls inside the press.
    Script().Now().TouchBegin(6, at);
    Script().InFrames(1).HoldAxis("Mouse X", 0.5f, 2);
    Script().InFrames(3).TouchEnd(6, at);
    Frames(5);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(hints->m_HintText->Text(), "Go down to the kitchen");
    // Exactly one request: the press is neither lost to the mouse nor counted twice.
    EXPECT_EQ(Ads("rewarded"), 1);
}

TEST_F(DesktopHudTest, KeysAndPadButtonsDoExactlyWhatTheHintAndViewButtonsDo) {
    struct Case {
        const char* what;
        std::function<void(ScriptedInput::Frame)> hint;
        std::function<void(ScriptedInput::Frame)> view;
    };
    const Case cases[] = {
        {"keyboard", [](ScriptedInput::Frame f) { f.Tap(KeyCode::H); },
         [](ScriptedInput::Frame f) { f.Tap(KeyCode::V); }},
        {"gamepad", [](ScriptedInput::Frame f) { f.Tap(GamepadButton::West); },
         [](ScriptedInput::Frame f) { f.Tap(GamepadButton::North); }},
    };
    AddPlayerAndBox();
    GameControllerModeManager* modes = GameControllerModeManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads.clear();
        // ResetHint closes the panel left by the previous round but leaves an unpressed button up,
        // so the next line hides the button by hand.
        hints->ResetHint();
        hints->m_HintButton->Owner().SetActive(false);
        c.hint(Script().Now());
        Frames(2);
        EXPECT_FALSE(PanelShown()) << "no hint button, no hint";
        EXPECT_EQ(Ads("rewarded"), 0);

        hints->SetHint(0);
        c.hint(Script().Now());
        Frames(2);
        EXPECT_TRUE(PanelShown());
        EXPECT_EQ(hints->m_HintText->Text(), "Look for the doll");
        EXPECT_FALSE(HintButtonShown());
        // The first press hid the button, so this one must find nothing to press and ask for no
        // second ad.
        c.hint(Script().Now());
        Frames(2);
        EXPECT_EQ(Ads("rewarded"), 1) << "the button went with the first press";

        // The starting view is only remembered, not assumed. The second switch below returns to
        // it, so both devices begin from the same view.
        const bool third = modes->IsThirdPerson();
        c.view(Script().Now());
        Frames(2);
        EXPECT_NE(modes->IsThirdPerson(), third);
        // One request from the hint and one from the switch, counted since the clear at the top of
        // the round.
        EXPECT_EQ(Ads("rewarded"), 2) << "a switch asks for its ad as the button does";
        c.view(Script().Now());
        Frames(2);
        EXPECT_EQ(modes->IsThirdPerson(), third);
    }
    // While the options panel is open the HUD's buttons are gone, and so are their keys.
    hud->CheckOptionsPanelStatus(true);
    // Setting a hint brings its button up again, so the key's failure to open the panel can only
    // come from the options panel being open.
    hints->SetHint(1);
    Script().Now().Tap(KeyCode::H).Tap(KeyCode::V);
    Frames(2);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(modes->IsThirdPerson(), false);
}

TEST_F(DesktopHudTest, TheCrosshairShowsWhileTheRayRestsOnSomethingUsable) {
    AddPlayerAndBox();
    auto* cue = hud->Owner().GetComponent<InteractionCue>();
    ASSERT_NE(cue, nullptr);
    Frames(1);
    EXPECT_TRUE(cue->Shown());
    EXPECT_TRUE(hud->Actionbtn->ActiveSelf());
    const Vec2 screen = Canvas::ScreenSize();
    // In first person the cue sits on the centre of the screen, here to within one pixel.
    EXPECT_NEAR(ScreenCenterOf(*cue->cue).x, screen.x / 2, 1);
    EXPECT_NEAR(ScreenCenterOf(*cue->cue).y, screen.y / 2, 1);

    // The box stays in front of the ray and only its flag changes, so the cue has to follow
    // usability and not just what is hit.
    usable->interactable = false;
    Frames(2);
    EXPECT_FALSE(cue->Shown()) << "something that cannot be used now";
    usable->interactable = true;
    Script().Now().HoldAxis("Mouse X", 0.75f, 40);
    Frames(40);
    EXPECT_FALSE(cue->Shown()) << "looking away";
    // The same turn with the opposite sign for the same 40 frames undoes the first one and brings
    // the ray back onto the box.
    Script().Now().HoldAxis("Mouse X", -0.75f, 40);
    Frames(40);
    ASSERT_TRUE(cue->Shown());

    // A dialogue hides it with the play controls.
    hud->NextbtnStatus(true);
    Frames(1);
    // Read through the group's alpha and not Shown(), because a dialogue fades the cue along with
    // its group.
    EXPECT_EQ(CanvasGroup::StateOf(cue->cue->Owner()).alpha, 0);
    hud->NextbtnStatus(false);

    // Over the shoulder it marks the box itself: the ray from the camera meets the wide box
    // left of its middle, so the mark sits to the right of the screen's centre.
    GameControllerModeManager::Instance()->GameControllerMode(GameControllerMode::ThirdPerson);
    // Moved by 1.2 m, the box spans x from -0.3 to 2.7: its near part still crosses the middle of
    // the view while its centre lies to the right.
    box->GetTransform().SetPosition(box->GetTransform().Position() + Vec3{1.2f, 0, 0});
    Frames(30);
    ASSERT_TRUE(cue->Shown());
    // Ten pixels is well beyond the one pixel allowed in first person, so a cue left at the
    // screen's centre fails here.
    EXPECT_GT(ScreenCenterOf(*cue->cue).x, screen.x / 2 + 10);
}

TEST_F(DesktopHudTest, ANewHintShowsAtTheTopForAFewSecondsOfFreePlay) {
    AddPlayerAndBox();
    auto* banner = hud->Owner().GetComponent<HintBanner>();
    ASSERT_NE(banner, nullptr);
    TextLabel* text = banner->text.Get();

    hints->SetHint(1);
    Frames(1);
    ASSERT_TRUE(banner->Showing());
    EXPECT_EQ(text->Text(), hints->HintText(1));
    EXPECT_EQ(text->Text(), "Go down to the kitchen");
    // Counted at 60 frames a second, the banner must still be up after four seconds and gone after
    // six. The test fixes only that window, not an exact length.
    Frames(60 * 4);
    EXPECT_TRUE(banner->Showing());
    Frames(60 * 2);
    EXPECT_FALSE(banner->Showing()) << "a few seconds only";

    // Set while a dialogue runs: it waits for free play.
    hud->NextbtnStatus(true);
    hints->SetHint(0);
    // Half a second of dialogue must neither show the hint nor lose it; it appears in the first
    // frame after the dialogue ends.
    Frames(30);
    EXPECT_FALSE(banner->Showing());
    hud->NextbtnStatus(false);
    Frames(1);
    ASSERT_TRUE(banner->Showing());
    EXPECT_EQ(text->Text(), "Look for the doll");

    // The next story event clears it, and so does a cutscene's hint waiting unseen.
    hints->ResetHint();
    Frames(1);
    EXPECT_FALSE(banner->Showing());
    hud->ControlsStatus(false);
    // Set and reset while the controls are off, so the banner never had a frame to show it. The
    // reset must drop the waiting hint too, or it would appear once play resumes.
    hints->SetHint(1);
    hints->ResetHint();
    hud->ControlsStatus(true);
    Frames(10);
    EXPECT_FALSE(banner->Showing());

    // Opening the hint panel puts the same text where the banner was.
    hints->SetHint(1);
    Frames(1);
    ASSERT_TRUE(banner->Showing());
    // No frame is stepped before the next check, so the banner has to go within this call and not
    // at its next update.
    hints->ShowHintRewarded();
    EXPECT_FALSE(banner->Showing()) << "not for a frame beside the panel";
    Frames(1);
    EXPECT_FALSE(banner->Showing());
    EXPECT_EQ(hints->m_HintText->Text(), "Go down to the kitchen");
}

TEST_F(DesktopHudTest, TheControlsCardShowsOnceAtTheFirstFreePlayWithTheGlyphsOfTheDevice) {
    auto* card = hud->Owner().GetComponent<ControlsCard>();
    ASSERT_NE(card, nullptr);
    // One glyph label for each action, in the same order; the lists compared below rely on that
    // order.
    ASSERT_EQ(card->GlyphLabels().size(), ControlsCard::kActions.size());
    Frames(120);
    EXPECT_FALSE(card->Shown()) << "no player, no free play";

    AddPlayerAndBox();
    Script().Now().Tap(KeyCode::W);
    // AddPlayerAndBox has already stepped two frames, so five frames of play are too few and
    // fifteen are enough for the card to appear.
    Frames(3);
    EXPECT_FALSE(card->Shown()) << "free play must last a moment first";
    Frames(10);
    ASSERT_TRUE(card->Shown());
    // The setting is stored while the card is still up, so leaving the game before it closes does
    // not bring it back.
    EXPECT_EQ(Settings::GetInt(SettingsKeys::ControlsCardShown), 1);
    // Reads the labels afresh on each call, so the same helper sees the texts change when another
    // device is used.
    auto glyphs = [&] {
        std::vector<std::string> out;
        for (auto& label : card->GlyphLabels()) out.push_back(label->Text());
        return out;
    };
    EXPECT_EQ(glyphs(),
              (std::vector<std::string>{"W A S D", "Mouse", "E", "Shift", "H", "V", "Esc"}));
    // Row 2 is the one whose keyboard glyph is E, which ties the names to the glyphs beside them.
    EXPECT_EQ(card->NameLabels()[2]->Text(), "Use");
    EXPECT_FALSE(card->panel->GetComponent<Image>()->raycastTarget) << "play goes on under it";

    // Changing device while the card is up swaps its glyphs in place. X and Y in the hint and view
    // rows are the West and North buttons that the key test presses.
    Script().Now().Tap(GamepadButton::South);
    Frames(2);
    EXPECT_EQ(glyphs(), (std::vector<std::string>{"Left stick", "Right stick", "A",
                                                  "Press left stick", "X", "Y", "Start"}));
    // What the run row names is what runs.
    Script().Now().Press(GamepadButton::LeftStick);
    Frames(2);
    EXPECT_TRUE(player->movement->Sprinting());
    Script().Now().Release(GamepadButton::LeftStick);
    Frames(2);
    EXPECT_FALSE(player->movement->Sprinting());
    // A dialogue hides it with the HUD and leaves it its time.
    hud->NextbtnStatus(true);
    // Twenty seconds is longer than the card's whole time, so it survives only if its clock stops
    // during a dialogue. Shown() stays true while the alpha is 0.
    Frames(60 * 20);
    EXPECT_TRUE(card->Shown());
    EXPECT_EQ(CanvasGroup::StateOf(card->panel.Get()->GetTransform().Owner()).alpha, 0);
    hud->NextbtnStatus(false);
    // The card had been up for 6 to 16 frames before the dialogue. Another 660 make at most 676,
    // under the 720 of twelve seconds, and 60 more make at least 726, past it.
    Frames(60 * 11);
    EXPECT_TRUE(card->Shown());
    Frames(60);
    EXPECT_FALSE(card->Shown()) << "twelve seconds of play";

    // Once per install: a later run does not show it again.
    runtime.reset();
    // The base SetUp is called and not this class's own, which would add a second ad listener and
    // overwrite the id of the first. hints still points into the old run and must not be used from
    // here on.
    ShippedAssetsFixture::SetUp();
    hud = GameControlManager::Instance();
    card = hud->Owner().GetComponent<ControlsCard>();
    AddPlayerAndBox();
    // Far more than the fifteen frames that were enough in the first run.
    Frames(180);
    EXPECT_FALSE(card->Shown());
}

TEST_F(DesktopHudTest, ATouchPlayerHasTheOnScreenControlsInsteadOfTheCard) {
    auto* card = hud->Owner().GetComponent<ControlsCard>();
    AddPlayerAndBox();
    // The tap makes touch the last device used, and it stays so through the 180 frames in which
    // the card would otherwise appear.
    Script().Now().TouchBegin(1, {900, 500}).TouchEnd(1, {900, 500});
    Frames(180);
    EXPECT_FALSE(card->Shown());
    EXPECT_FALSE(Settings::HasKey(SettingsKeys::ControlsCardShown))
        << "kept for a keyboard or a pad";
    Script().Now().Tap(KeyCode::W);
    // Two frames are enough now because free play has already lasted long enough; only the device
    // was holding the card back.
    Frames(2);
    ASSERT_TRUE(card->Shown());
    Script().Now().TouchBegin(1, {900, 500}).TouchEnd(1, {900, 500});
    Frames(2);
    EXPECT_FALSE(card->Shown());
}
