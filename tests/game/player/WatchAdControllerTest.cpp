/*
 * Drives the ad pacing with simulated time and checks the warning panel, the timer and the number
 * of ads requested by kind. Pacing advances only after UseServices has been called, with
 * `isActive` set and a nonzero time scale, so the timing tests set these up before simulating.
 */
#include "HudFixture.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::HudFixture;

using WatchAdTest = HudFixture;

TEST_F(WatchAdTest, PanelFromOneHundredFifteenSecondsAndTheInterstitialAtOneHundredTwenty) {
    UseServices();
    pacing->isActive = true;
    runtime->Simulate(114.9f);
    EXPECT_FALSE(pacing->TimerPanel->ActiveSelf());
    // This brings the total to 115.1 s, leaving 4.9 s, which the panel shows as 5. The later 4.95
    // s step ends at 120.05 s, just past the interstitial.
    runtime->Simulate(0.2f);
    EXPECT_TRUE(pacing->TimerPanel->ActiveSelf());
    EXPECT_EQ(pacing->m_TimerTxt->Text(), "Advertising Will Show in 5 Seconds");
    EXPECT_EQ(ads.Count("inter"), 0);
    runtime->Simulate(4.95f);
    EXPECT_EQ(ads.Count("inter"), 1);
    EXPECT_FALSE(pacing->TimerPanel->ActiveSelf());
    EXPECT_NEAR(pacing->AdTimer, 120, 0.1);
    EXPECT_EQ(ads.Count("banner"), 1) << "the banner refreshes every 120 s as well";
}

TEST_F(WatchAdTest, StandsStillWhilePausedOrInactive) {
    UseServices();
    pacing->isActive = true;
    runtime->Simulate(10);
    float left = pacing->AdTimer;
    Time::SetTimeScale(0);
    // 200 s is longer than the whole 120 s interval, so a timer that was still running would have
    // requested an ad.
    runtime->Simulate(200);
    EXPECT_FLOAT_EQ(pacing->AdTimer, left);
    // Time runs again here, so `isActive` alone accounts for the second standstill.
    Time::SetTimeScale(1);
    pacing->isActive = false;
    runtime->Simulate(200);
    EXPECT_FLOAT_EQ(pacing->AdTimer, left);
    EXPECT_EQ(ads.Count("inter"), 0);
}

TEST_F(WatchAdTest, ACutsceneAskingForAnAdCountsFiveSeconds) {
    UseServices();
    pacing->isActive = true;
    pacing->ForceTimerAd();
    runtime->StepFrames(1);
    EXPECT_TRUE(pacing->TimerPanel->ActiveSelf());
    EXPECT_EQ(pacing->m_TimerTxt->Text(), "Advertising Will Show in 5 Seconds");
    runtime->Simulate(5);
    EXPECT_EQ(ads.Count("inter"), 1);
}

TEST_F(WatchAdTest, WithoutAnOrchestratorNothingAdvances) {
    pacing->isActive = true;
    float start = pacing->AdTimer;
    // UseServices is deliberately not called; 130 s would otherwise be enough to show the panel
    // and reach the ad.
    runtime->Simulate(130);
    EXPECT_FLOAT_EQ(pacing->AdTimer, start);
    EXPECT_FALSE(pacing->TimerPanel->ActiveSelf());
}

TEST_F(WatchAdTest, RemovingTheBannerLastsItsTimeEvenWithoutAReward) {
    UseServices();
    SceneObject& button = runtime->CreateObject("RemoveBanner");
    pacing->RewardedBannerButton = &button.AddComponent<Button>();
    pacing->BannerAdRemove();
    EXPECT_FALSE(pacing->RewardedBannerButton->interactable);
    EXPECT_EQ(ads.Count("rewarded"), 1);
    // Refreshes due at 120 and 240 s fall inside this span and must be suppressed. The removal
    // ends between 359 and 361 s.
    runtime->Simulate(359);
    EXPECT_TRUE(pacing->RemovebannerAd);
    EXPECT_EQ(ads.Count("banner"), 0) << "no refresh while removed";
    runtime->Simulate(2);
    EXPECT_FALSE(pacing->RemovebannerAd);
    EXPECT_TRUE(pacing->RewardedBannerButton->interactable);
    EXPECT_EQ(ads.Count("banner"), 1) << "the banner comes back at once";
}
