/*
 * Pins down how the HUD controller combines two switches, ControlsStatus for free play and
 * NextbtnStatus for a dialogue, into the fade and usability of its groups, the next button and the
 * ad countdown. The options panel then comes on top and must give back the state it found. The
 * remaining tests cover the calls passed on to the ad and analytics services and the HUD's life
 * across a scene load.
 */
#include "HudFixture.h"

#include "platform/core/Log.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::HudFixture;

namespace {

// In the table below the countdown follows ControlsStatus alone; starting or ending a dialogue
// leaves it as it was.
struct Expect {
    float controlsAlpha;
    bool controlsUsable;
    float hudAlpha;
    bool next;
    bool countdown;
};

class HudTest : public HudFixture {
protected:
    // One flag stands for both interactable and blocksRaycasts, because the two must change
    // together.
    void Check(const Expect& e, const char* situation) {
        SCOPED_TRACE(situation);
        EXPECT_FLOAT_EQ(hud->Controls->alpha, e.controlsAlpha);
        EXPECT_EQ(hud->Controls->interactable, e.controlsUsable);
        EXPECT_EQ(hud->Controls->blocksRaycasts, e.controlsUsable);
        EXPECT_FLOAT_EQ(hud->Hud->alpha, e.hudAlpha);
        EXPECT_EQ(hud->NextBtn->ActiveSelf(), e.next);
        EXPECT_EQ(pacing->isActive, e.countdown);
    }
};

}  // namespace

TEST_F(HudTest, VisibilityFollowsFreePlayDialoguesAndCutscenes) {
    hud->ControlsStatus(true);
    Check({1, true, 1, false, true}, "free play");
    hud->NextbtnStatus(true);
    Check({0, false, 0, true, true}, "dialogue in free play");
    hud->NextbtnStatus(false);
    Check({1, true, 1, false, true}, "dialogue over");
    hud->ControlsStatus(false);
    Check({0, false, 0, false, false}, "cutscene");
    hud->NextbtnStatus(true);
    Check({0, false, 0, true, false}, "dialogue during a cutscene");
    hud->NextbtnStatus(false);
    Check({0, false, 0, false, false}, "a dialogue ending in a cutscene leaves the controls hidden");
    // The order of these two calls matters. ControlsStatus(true) coming last shows the controls
    // despite the open dialogue, while in the second row NextbtnStatus(true) came last and hid
    // them.
    hud->NextbtnStatus(true);
    hud->ControlsStatus(true);
    Check({1, true, 1, true, true}, "controls back while the dialogue goes on");
}

TEST_F(HudTest, OptionsPanelHidesTheButtonAndHudObjectButKeepsACutscenesFade) {
    hud->ControlsStatus(false);
    SceneObject& panel = runtime->CreateObject("OptionsPanel");
    // The panel is inactive while its controller is added, so the later SetActive(true) is what
    // opens it.
    panel.SetActive(false);
    panel.AddComponent<OptionsPanelController>();
    panel.SetActive(true);
    EXPECT_FALSE(hud->Cfg->ActiveSelf());
    EXPECT_FALSE(hud->Hud->Owner().ActiveSelf());
    EXPECT_FALSE(hud->Controls->blocksRaycasts) << "the panel's buttons get the presses";
    panel.SetActive(false);
    EXPECT_TRUE(hud->Cfg->ActiveSelf());
    EXPECT_TRUE(hud->Hud->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(hud->Hud->alpha, 0) << "the cutscene's fade is not undone";
    EXPECT_FALSE(hud->Controls->interactable) << "nor are the controls usable again during the cutscene";
    hud->ControlsStatus(true);
    panel.SetActive(true);
    panel.SetActive(false);
    EXPECT_TRUE(hud->Controls->interactable) << "in free play the controls come back with the panel closed";
    EXPECT_TRUE(hud->Controls->blocksRaycasts);
}

TEST_F(HudTest, GatewaysLogOneLineWhenTheServicesAreAbsent) {
    LogCapture log;
    hud->Analytics("Hint_Shown");
    hud->ShowAds();
    hud->RewardedAds();
    hud->BannerRefresh();
    EXPECT_TRUE(log.Contains("No Analytics Hint_Shown"));
    EXPECT_EQ(log.CountContaining("No Ads"), 1);
    EXPECT_EQ(log.CountContaining("No Rewarded Ad"), 1);
    EXPECT_EQ(log.CountContaining("BannerRefresh"), 1);
    // "BannerRefresh" is also the beginning of "BannerRefreshed", so this count is needed to show
    // that the line above was not the success message.
    EXPECT_EQ(log.CountContaining("BannerRefreshed"), 0);
    UseServices();
    hud->BannerRefresh();
    hud->Analytics("x");
    EXPECT_EQ(log.CountContaining("BannerRefreshed"), 1);
    // The whole list is compared: the interstitial and rewarded requests made before the services
    // arrived were dropped, not kept for later.
    EXPECT_EQ(ads.calls, std::vector<std::string>{"banner"});
    EXPECT_EQ(analytics.events, std::vector<std::string>{"x"});
}

TEST_F(HudTest, HudSurvivesASceneLoad) {
    WriteFile("assets/scenes/Next.json", R"({"objects": []})");
    SceneManager::LoadScene("Next");
    runtime->StepFrames(2);
    // The same pointer means the object itself was kept, not built anew.
    EXPECT_EQ(GameControlManager::Instance(), hud);
}
