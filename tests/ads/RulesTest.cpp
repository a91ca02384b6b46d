// Whether a request is served at all: the disable switch, the first-ad-miss rule, the 50%
// rule; and the start sequence's timeline with its consent pause.

#include "AdsFixture.h"

namespace AdsTest {
namespace {

// The rule is remembered through the "FirstAdMiss" settings key, not in the manager: while the key
// is absent the first interstitial request is skipped and writes 1, and later requests are served
// though FirstMissAd is still true.
TEST_F(AdsFixture, TheFirstAdMissRuleSkipsTheFirstInterstitialOfTheInstallOnly) {
    StartAndSettle();
    // Removing the key puts the settings in the state of a fresh install, whatever the start
    // sequence left there.
    Engine::Settings::DeleteKey("FirstAdMiss");
    manager->FirstMissAd = true;
    manager->ShowAppOpenAd();  // no app-open ad before the first interstitial request
    EXPECT_TRUE(Has(outcomes, "appopen - skipped:first_ad_miss"));
    // A skipped app-open request must not write the key, or it would use up the skip meant for the
    // first interstitial.
    EXPECT_FALSE(Engine::Settings::HasKey("FirstAdMiss"));
    manager->ShowAds();
    Run(0.5f);
    EXPECT_TRUE(Has(outcomes, "inter - skipped:first_ad_miss"));
    EXPECT_TRUE(With("shown").empty());
    EXPECT_EQ(Engine::Settings::GetInt("FirstAdMiss", 0), 1);
    Run(3);
    manager->ShowAds();
    Run(0.5f);
    EXPECT_EQ(With("shown").size(), 1u);
}

// The key records that an interstitial was asked for, not that one was skipped, so it is written
// with the rule off as well.
TEST_F(AdsFixture, WithoutTheRuleTheFirstInterstitialIsServedAndStillWritesTheKey) {
    StartAndSettle();
    Engine::Settings::DeleteKey("FirstAdMiss");
    manager->ShowAds();
    Run(0.5f);
    EXPECT_EQ(With("shown").size(), 1u);
    EXPECT_TRUE(Engine::Settings::HasKey("FirstAdMiss"));
}

// The requests alternate beginning with a served one, so of five the first, third and fifth are
// shown.
TEST_F(AdsFixture, TheFiftyPercentRuleServesEveryOtherRequestOfARun) {
    StartAndSettle();
    manager->ShowAds50Percent = true;
    std::vector<bool> served;
    for (int i = 0; i < 5; ++i) {
        // Cleared in each round, or the ad shown in round 0 would still be found in round 1 and
        // count as served.
        outcomes.clear();
        manager->ShowAds();
        Run(4);  // shown and closed again, and the next one loaded
        served.push_back(Has(outcomes, "inter ADMOB shown"));
    }
    EXPECT_EQ(served, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(AdsFixture, DisabledAdsServeOnlyRewardedAdsAndLogNoFailure) {
    StartAndSettle();
    manager->Disable = true;
    manager->ShowBanner();
    manager->ShowNativeAd();
    manager->ShowAds();
    manager->ShowAppOpenAd();
    Run(0.5f);
    // Comparing the whole list also fixes the order of the calls and rules out any further
    // outcome, such as a failed load.
    EXPECT_EQ(outcomes,
              (std::vector<std::string>{"banner - skipped:disabled", "native - skipped:disabled",
                                        "inter - skipped:disabled", "appopen - skipped:disabled"}));
    EXPECT_TRUE(events.empty());
    manager->ShowRewardedAds();
    Run(0.5f);
    EXPECT_EQ(With("shown").size(), 1u);
}

TEST_F(AdsFixture, NoBannerIsEverAskedForWithTheSettingNone) {
    StartAds();
    // Set after StartAds, which chooses SmallBanner, and before the first frame, so the start
    // sequence already runs with None.
    manager->Banner = TrevikAds::AdsManager::BannerType::None;
    Run(14);
    manager->ShowBanner();
    // With position 0, rfind tests only the beginning of the text, so npos means the outcome is
    // not a banner one. Even a skipped banner would fail this check.
    for (const std::string& o : outcomes) EXPECT_EQ(o.rfind("banner ", 0), std::string::npos) << o;
}

TEST_F(AdsFixture, LoadAdResumesAPausedGame) {
    StartAndSettle();
    Engine::Time::SetTimeScale(0);
    manager->LoadAd();
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// The Run calls add up: 0.5 s, 1.5 s with the form up, 6.5 s after its answer, 9.7 s with the
// banner requested, 10.7 s with EnableAds at 1, and 16.2 s with the app-open ad shown. A changed
// delay in the sequence shifts the later marks too.
TEST_F(AdsFixture, TheStartSequenceWaitsForConsentThenBannerThenAppOpen) {
    StartAds(R"({"networks": {"all": {"initDelay": 0.2, "formats": {"all": {"fillRate": 1,
        "loadDelay": 0.5}}}}, "consent": {"region": "EEA", "updateDelay": 0.1,
        "headlessAnswer": "consent", "headlessAnswerDelay": 5}, "device": {"internet": true,
        "memoryMb": 4096}, "screens": {"headlessShowSeconds": 2}})");
    Run(0.5f);
    // The fallback of -1 tells a key that was written as 0 from one that was never written.
    EXPECT_EQ(Engine::Settings::GetInt("EnableAds", -1), 0);
    Run(1);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);  // the consent form is up: the game stands still
    EXPECT_TRUE(Has(outcomes, "consent - requested"));
    for (const std::string& o : outcomes) EXPECT_EQ(o.rfind("init ", 0), std::string::npos) << o;
    // The form's 5 s answer delay has to pass in real time, since game time stands still while the
    // form is up.
    Run(5);  // answered: the networks start, and the sequence goes on from where it stood
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Has(outcomes, "consent - allowed"));
    EXPECT_TRUE(Has(outcomes, "init ADMOB requested"));
    EXPECT_FALSE(Has(outcomes, "banner ADMOB requested"));
    Run(3.2f);
    EXPECT_TRUE(Has(outcomes, "banner ADMOB requested"));
    EXPECT_EQ(Engine::Settings::GetInt("EnableAds", -1), 0);
    Run(1);
    EXPECT_EQ(Engine::Settings::GetInt("EnableAds", -1), 1);
    EXPECT_FALSE(Has(events, "ADMOB_AppOpen_Shown"));
    Run(5.5f);
    EXPECT_TRUE(Has(events, "ad_impression_ADMOB_AppOpen"));
    EXPECT_TRUE(Has(events, "ADMOB_AppOpen_Shown"));
    // The fixture's listeners set this flag if any outcome or event arrives on another thread, so
    // it covers the whole run.
    EXPECT_FALSE(offMainThread);
}

// A dismissed form counts as a refusal: no network is initialised, but the game must still resume.
TEST_F(AdsFixture, ADismissedConsentFormStartsNoNetwork) {
    StartAds(R"({"consent": {"region": "EEA", "updateDelay": 0.1, "headlessAnswer": "dismiss",
        "headlessAnswerDelay": 1}, "device": {"internet": true, "memoryMb": 4096}})");
    Run(20);
    EXPECT_TRUE(Has(outcomes, "consent - refused"));
    for (const std::string& o : outcomes) EXPECT_EQ(o.rfind("init ", 0), std::string::npos) << o;
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// A failed update ends in the same "refused" outcome as a dismissed form, and the time scale must
// not be left at 0.
TEST_F(AdsFixture, OfflineTheConsentUpdateFailsAndTheGameGoesOn) {
    StartAds(R"({"consent": {"region": "EEA", "updateDelay": 0.1}, "device": {"internet": false,
        "memoryMb": 4096}})");
    Run(20);
    EXPECT_TRUE(Has(outcomes, "consent - refused"));
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(AdsFixture, ThePrivacyOptionsPauseUntilDismissedAndThenResume) {
    StartAndSettle();
    consent->ShowPolicy();
    // Checked before any frame is stepped, so the pause has to come from ShowPolicy itself.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    Run(10);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    // StartAndSettle cleared the outcomes, so this entry comes from the options form and not from
    // the consent step at start.
    EXPECT_TRUE(Has(outcomes, "consent - allowed"));
}

TEST_F(AdsFixture, AnAppOpenAdLastsFourHours) {
    auto now = std::chrono::system_clock::now();
    StartAds();
    // The lambda reads the local variable by reference, so assigning to now moves the services'
    // clock. It is installed before the first frame, so that the ads loaded during the run are
    // dated by it.
    services->SetWallClock([&now] { return now; });
    Run(14);
    // The one shown at start is gone; the next is loaded by the pass after it closed.
    ASSERT_TRUE(google->IsAppOpenAdAvailable());
    // The load time is worked back from the expiry. One minute before the four hours are up the ad
    // still counts; at exactly four hours it does not.
    const auto loadedAt = google->appOpenExpireTime - std::chrono::hours(4);
    now = loadedAt + std::chrono::hours(4) - std::chrono::minutes(1);
    EXPECT_TRUE(google->IsAppOpenAdAvailable());
    now = loadedAt + std::chrono::hours(4);
    EXPECT_FALSE(google->IsAppOpenAdAvailable());
}

TEST_F(AdsFixture, ReturningToTheWindowShowsAnAppOpenAdUnlessAnAdJustRan) {
    StartAndSettle();
    ASSERT_TRUE(google->IsAppOpenAdAvailable());
    // With the flag off, losing and regaining focus must show nothing, though an ad is loaded; the
    // same steps are then repeated with it on. The events of the ad shown at start were cleared by
    // StartAndSettle.
    google->CanShowAppOpen = false;
    runtime->PushEvent(Engine::FocusEvent{false});
    Run(0.2f);
    runtime->PushEvent(Engine::FocusEvent{true});
    Run(0.5f);
    EXPECT_FALSE(Has(events, "ADMOB_AppOpen_Shown"));
    google->CanShowAppOpen = true;
    runtime->PushEvent(Engine::FocusEvent{false});
    Run(0.2f);
    runtime->PushEvent(Engine::FocusEvent{true});
    Run(0.5f);
    EXPECT_TRUE(Has(events, "ADMOB_AppOpen_Shown"));
}

TEST_F(AdsFixture, TheLinksOpenTheStorePageAndThePolicyOfTheHolder) {
    StartAds();
    Frames(2);
    loader->adsConfigAndroid->PackageName = "com.dusklore.game";
    loader->adsConfigAndroid->PrivacyPolicy = "https://example.test/privacy";
    manager->RateUs();
    manager->MoreGames();
    manager->OpenPrivacyPolicy();
    // A cast to a reference throws if the services are not the headless ones, so the test fails
    // here rather than on a null pointer.
    auto& device = dynamic_cast<Engine::HeadlessAppServices&>(runtime->Services());
    const std::string store = "https://play.google.com/store/apps/details?id=com.dusklore.game";
    // RateUs and MoreGames open the same store page, built from the holder's PackageName, hence
    // the address twice.
    EXPECT_EQ(device.openedUrls,
              (std::vector<std::string>{store, store, "https://example.test/privacy"}));
}

TEST_F(AdsFixture, AScreenWithTheSecondSlotReplacesTheTopBannerWhileItIsUp) {
    StartAndSettle();
    Engine::SceneObject& screen = runtime->CreateObject("OptionsMenu");
    // The object is switched off before the controller is added, so that SetActive(true) is what
    // brings the controller up, as when a screen opens.
    screen.SetActive(false);
    screen.AddComponent<TrevikAds::NativeAdsController>();
    screen.SetActive(true);
    Run(2);
    EXPECT_FALSE(switches->CanShowBanner);
    EXPECT_TRUE(Has(outcomes, "native ADMOB shown"));
    EXPECT_TRUE(Has(events, "ad_impression_ADMOB_N_Banner"));
    outcomes.clear();
    // Set while the screen is up, this must hold when it closes: the native ad goes and the banner
    // is not asked for again.
    switches->RemoveBannerAds = true;  // the player removed the banner meanwhile
    screen.SetActive(false);
    Run(2);
    EXPECT_FALSE(switches->CanShowNative);
    EXPECT_FALSE(switches->CanShowBanner);
    EXPECT_FALSE(Has(outcomes, "banner ADMOB requested"));
    switches->RemoveBannerAds = false;
    // Opened and closed with no frame between, now with the removal undone; this time the close
    // brings the banner back.
    screen.SetActive(true);
    screen.SetActive(false);
    Run(2);
    EXPECT_TRUE(switches->CanShowBanner);
    EXPECT_TRUE(Has(outcomes, "banner ADMOB shown"));
}

}  // namespace
}  // namespace AdsTest
