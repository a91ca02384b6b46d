// The orchestrator's two waterfalls over the sandbox networks: which network serves, what a
// miss logs, and the memory gate that keeps MAX off small devices.

#include "AdsFixture.h"

namespace AdsTest {
namespace {

// Interstitials fill on the networks named in `filling` ("A", "M", "I"), nowhere else.
std::string InterstitialFills(const std::string& filling, int memoryMb = 4096) {
    // Gives the fill rate as JSON text: for a filling of "AI", Aurora and Iris get 1 and Meridian
    // gets 0.
    auto fill = [&](char letter) { return filling.find(letter) != std::string::npos ? "1" : "0"; };
    // The rates under each network's own name override the 1 under "all" for interstitials only,
    // so rewarded ads still fill everywhere. The leading std::string is needed because two plain
    // literals cannot be joined with +.
    return std::string(
               R"({"networks": {"all": {"initDelay": 0.2, "formats": {"all": {"fillRate": 1, "loadDelay": 0.5}}},)") +
           R"("Aurora": {"formats": {"interstitial": {"fillRate": )" + fill('A') + "}}}," +
           R"("Meridian": {"formats": {"interstitial": {"fillRate": )" + fill('M') + "}}}," +
           R"("Iris": {"formats": {"interstitial": {"fillRate": )" + fill('I') + "}}}}," +
           R"("consent": {"region": "other", "updateDelay": 0.1},)" +
           R"("device": {"internet": true, "memoryMb": )" + std::to_string(memoryMb) + "}}";
}

struct WaterfallCase {
    const char* name;
    std::string order;
    std::string filling;
    int memoryMb;
    std::string shownBy;  // "-": nothing shown, "Inter_Failed" logged once
};

// Each case gets a fresh fixture, so an order or a loaded ad cannot carry over to the next.
class InterstitialWaterfall : public AdsFixture,
                              public ::testing::WithParamInterface<WaterfallCase> {};

TEST_P(InterstitialWaterfall, TheFirstReadyNetworkInTheOrderServes) {
    const WaterfallCase& c = GetParam();
    StartAndSettle(InterstitialFills(c.filling, c.memoryMb));
    manager->InterstitalAdsOrder = c.order;
    // ShowAds works from arrays that AssignOrder fills from the text; without this call the
    // previous order would still be in them.
    manager->AssignOrder();
    manager->ShowAds();
    Run(0.5f);
    const std::vector<std::string> shown = With("shown");
    if (c.shownBy == "-") {
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(shown.empty()) << shown.front();
        EXPECT_EQ(Count(events, "Inter_Failed"), 1);
        EXPECT_TRUE(Has(outcomes, "inter - failed"));
    } else {
        // An assertion rather than an expectation, because shown[0] below needs an entry to read.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "inter " + c.shownBy + " shown");
        EXPECT_EQ(Count(events, "Inter_Failed"), 0);
    }
    EXPECT_FALSE(offMainThread);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, InterstitialWaterfall,
    ::testing::Values(WaterfallCase{"GoogleFirst", "AIM", "AIM", 4096, "ADMOB"},
                      WaterfallCase{"MaxNotReadyLevelPlayReady", "MIA", "AI", 4096, "IS"},
                      WaterfallCase{"MaxReady", "MIA", "AIM", 4096, "MAX"},
                      WaterfallCase{"GoogleTwiceNotReady", "AA", "MI", 4096, "-"},
                      WaterfallCase{"OnlyUnknownLetters", "XYZ", "AIM", 4096, "-"},
                      WaterfallCase{"EmptyOrder", "", "AIM", 4096, "-"},
                      WaterfallCase{"SmallDeviceSkipsMax", "MA", "AM", 1400, "ADMOB"},
                      WaterfallCase{"AtTheGateMaxServes", "MA", "AM", 1500, "MAX"}),
    [](const auto& info) { return std::string(info.param.name); });

// Meridian is set to fill here, so an empty MAX after twenty seconds comes from the gate and not
// from a missing ad.
TEST_F(AdsFixture, BelowTheMemoryGateNothingIsAskedOfMax) {
    StartAds(InterstitialFills("AIM", 1400));
    Run(20);
    EXPECT_FALSE(manager->HaveMemory());
    for (const std::string& o : outcomes) EXPECT_EQ(o.find(" MAX "), std::string::npos) << o;
    EXPECT_FALSE(max->isInterstitialLoaded());
    EXPECT_FALSE(max->isRewardedLoaded());
}

// Of these thresholds only the 1500 of RAM_1024 fits the cases above: 0 would admit a 1400 device,
// and 2500 would refuse a 1500 one.
TEST_F(AdsFixture, TheMemoryGateTable) {
    using Ram = TrevikAds::AdsManager::Ram;
    EXPECT_EQ(TrevikAds::AdsManager::MemoryNeeded(Ram::None), 0);
    EXPECT_EQ(TrevikAds::AdsManager::MemoryNeeded(Ram::RAM_1024), 1500);
    EXPECT_EQ(TrevikAds::AdsManager::MemoryNeeded(Ram::RAM_2048), 2500);
    EXPECT_EQ(TrevikAds::AdsManager::MemoryNeeded(Ram::RAM_3072), 3500);
}

// Leaves out AssignOrder on purpose, so the text has four letters while the arrays keep their
// three entries. ShowAds must notice the mismatch and show nothing, even though ads are loaded.
TEST_F(AdsFixture, AnOrderLongerThanItsArrayShowsNothingAndIsLogged) {
    StartAndSettle();
    manager->InterstitalAdsOrder = "AIMA";  // the arrays still hold three entries
    Engine::LogCapture log;
    manager->ShowAds();
    Run(0.5f);
    EXPECT_TRUE(With("shown").empty());
    EXPECT_TRUE(log.Contains("longer than its 3 entries"));
}

// Both Google formats are loaded first, so the one whose flag clears tells which was chosen.
TEST_F(AdsFixture, TheRewardedInterstitialIsPreferredWithinGoogle) {
    StartAndSettle();
    ASSERT_TRUE(google->RewardedInterstitialLoaded);
    ASSERT_TRUE(google->RewardedLoaded);
    int rewards = 0;
    manager->ShowRewardedAds([&] { ++rewards; });
    Run(0.5f);
    EXPECT_FALSE(google->RewardedInterstitialLoaded);  // cleared as it opened
    EXPECT_TRUE(google->RewardedLoaded);
    EXPECT_TRUE(Has(events, "ADMOB_Rewarded_Shown"));
    // The reward arrives only when the ad closes, so the count is checked after this wait and not
    // straight after the ad is shown.
    Run(4);  // the sandbox closes it after the countdown, earning the reward
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(Has(events, "ADMOB_Rewarded_End"));
    EXPECT_TRUE(Has(outcomes, "rewarded ADMOB rewarded"));
}

TEST_F(AdsFixture, ARewardedAdClosedWithoutTheRewardRunsNoAction) {
    StartAndSettle(R"({"networks": {"all": {"initDelay": 0.2, "formats": {"all": {"fillRate": 1,
        "loadDelay": 0.5, "rewardEarned": false}}}}, "consent": {"region": "other",
        "updateDelay": 0.1}, "device": {"internet": true, "memoryMb": 4096}})");
    int rewards = 0;
    // With Iris alone in the order, the events below can come only from IS.
    manager->RewardedAdsOrder = "I";
    manager->AssignOrder();
    manager->ShowRewardedAds([&] { ++rewards; });
    // Long enough for the ad to open and close; the End event proves it closed, so a count of 0
    // means the reward was withheld and not merely still to come.
    Run(8);
    EXPECT_TRUE(Has(events, "IS_Rewarded_Shown"));
    EXPECT_TRUE(Has(events, "IS_Rewarded_End"));
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsFixture, NoReadyRewardedAdLogsTheFailureAndRunsNoAction) {
    StartAndSettle(R"({"networks": {"all": {"initDelay": 0.2, "formats": {"all": {"fillRate": 0,
        "loadDelay": 0.5}}}}, "consent": {"region": "other", "updateDelay": 0.1},
        "device": {"internet": true, "memoryMb": 4096}})");
    int rewards = 0;
    manager->ShowRewardedAds([&] { ++rewards; });
    Run(0.5f);
    EXPECT_EQ(Count(events, "Rewarded_Failed"), 1);
    EXPECT_EQ(rewards, 0);
    // A show that failed must leave app-open ads allowed, since no rewarded ad took the screen.
    EXPECT_TRUE(google->CanShowAppOpen);
}

}  // namespace
}  // namespace AdsTest
