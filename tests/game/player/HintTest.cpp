/*
 * Checks how GameHintManager moves between a hint being set, revealed and reset. SetUp gives it a
 * list of three hints through a GameHints component, each with its own target object as indicator.
 * The tests then call the manager directly and look at the button, the panel, the indicators and
 * the recorded ad and analytics calls. No frames are stepped, so each change must take effect
 * within the call itself.
 */
#include "HudFixture.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::HudFixture;

namespace {

class HintTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        UseServices();
        SceneObject& scene = runtime->CreateObject("Chapter");
        // Inactive while the list is filled, since an active GameHints would hand it over before
        // the hints are in it.
        scene.SetActive(false);
        auto& list = scene.AddComponent<GameHints>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& target = runtime->CreateObject("Target" + std::to_string(i));
            // Each id equals its place in the list, which Indicator(i) relies on when it looks up
            // by position.
            list.m_Hints->push_back({i, "Hint " + std::to_string(i), &target});
        }
        scene.SetActive(true);  // hands its list over at creation
        hints->ResetHint();
    }
    bool Button() { return hints->m_HintButton->Owner().ActiveSelf(); }
    bool Panel() { return hints->HintContainer->Owner().ActiveSelf(); }
    bool Indicator(int i) { return (*hints->m_CurrentHintList)[i].m_Indicator->ActiveSelf(); }
};

}  // namespace

TEST_F(HintTest, SetRevealClearFollowTheStateTable) {
    hints->SetHint(1);
    EXPECT_TRUE(Button());
    EXPECT_FALSE(Panel());
    EXPECT_FALSE(Indicator(1));
    // The event is logged when the hint is set, before the player asks to see it.
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Hint 1"});

    hints->ShowHintRewarded();
    EXPECT_FALSE(Button()) << "the button hides on its first press";
    EXPECT_TRUE(Panel());
    EXPECT_EQ(hints->m_HintText->Text(), "Hint 1");
    EXPECT_TRUE(Indicator(1));
    EXPECT_EQ(ads.Count("rewarded"), 1);

    hints->ResetHint();
    EXPECT_FALSE(Button());
    EXPECT_FALSE(Panel());
    EXPECT_FALSE(Indicator(1));
}

TEST_F(HintTest, ANewHintClearsThePreviousRevealedPanelAndIndicator) {
    hints->SetHint(0);
    hints->ShowHintRewarded();
    ASSERT_TRUE(Panel());
    ASSERT_TRUE(Indicator(0));

    hints->SetHint(1);
    EXPECT_FALSE(Panel()) << "the old hint's text is not left on screen";
    EXPECT_FALSE(Indicator(0)) << "nor is its marker";
    EXPECT_FALSE(Indicator(1)) << "the new one shows only once asked for";
    EXPECT_TRUE(Button());

    hints->ShowHintRewarded();
    EXPECT_EQ(hints->m_HintText->Text(), "Hint 1");
    EXPECT_EQ(std::vector<bool>({Indicator(0), Indicator(1), Indicator(2)}),
              std::vector<bool>({false, true, false}));
}

TEST_F(HintTest, AfterAResetAnUnusedButtonRevealsThePreviousHintAgain) {
    hints->SetHint(2);
    // The button was never pressed, so the reset leaves it up, and the manager still remembers
    // hint 2 for a later reveal.
    hints->ResetHint();
    EXPECT_TRUE(Button());
    hints->ShowHintRewarded();
    EXPECT_EQ(hints->m_HintText->Text(), "Hint 2");
    EXPECT_TRUE(Indicator(2));
    // Closes only the marker; the panel keeps its text on screen.
    hints->CloseIndicator(2);
    EXPECT_FALSE(Indicator(2));
    EXPECT_TRUE(Panel());
}

TEST_F(HintTest, SettingTheSameHintTwiceLogsTwiceAndASingleCallSetsOnce) {
    hints->SetHint(0);
    hints->SetHint(0);
    EXPECT_EQ(analytics.events.size(), 2u);
    SceneObject& trigger = runtime->CreateObject("Trigger");
    auto& once = trigger.AddComponent<SingleGameHintCall>();
    once.SetHint(2);
    // The component already used its one call on hint 2, so this call is ignored and the id stays
    // 2.
    once.SetHint(1);
    EXPECT_EQ(hints->CurrentHintId(), 2);
    EXPECT_TRUE(once.Used);
}

TEST_F(HintTest, AnIdOutsideTheListShowsTheButtonButSendsNothing) {
    hints->SetHint(0);
    hints->ShowHintRewarded();
    analytics.events.clear();
    // The list ends at id 2, so 7 has no text to log or show, and the reveal below leaves "Hint 0"
    // in the label.
    hints->SetHint(7);
    EXPECT_TRUE(Button());
    EXPECT_TRUE(analytics.events.empty());
    hints->ShowHintRewarded();
    EXPECT_TRUE(Panel());
    EXPECT_EQ(hints->m_HintText->Text(), "Hint 0") << "the panel keeps its previous text";
}
