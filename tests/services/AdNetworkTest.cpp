// The sandbox networks as an adapter meets them: initialise, load, show, close; fills that
// fail; shows out of turn; rewards; callbacks that never come on the main thread.

#include <gmock/gmock.h>

#include <algorithm>

#include "services/AdNetwork.h"
#include "services/ServicesFixture.h"

namespace ServicesTest {
namespace {

using Services::AdErrorCode;
using Services::AdFormat;
using Services::NetworkId;
using ::testing::ElementsAre;

// Common steps for the tests below, each of which starts the fixture before touching the registry.
// Loaded takes a network through initialise and load, and Listen builds a listener for the show.
// Both write what they hear to the journal in order, and the tests compare its entries as one
// exact list, so a missing, extra or reordered callback fails.
class AdNetworkTest : public ServicesFixture {
protected:
    // Initialises `id` and loads one ad; returns it (none on failure, the error noted).
    std::shared_ptr<Services::FullScreenAd> Loaded(NetworkId id, AdFormat format,
                                                   const std::string& unit = "unit-1") {
        // Initialises on every call, so each Loaded adds its own "initialised" or "init failed"
        // entry ahead of the load's. Tests that care only about the show clear the journal
        // afterwards.
        Services::AdNetwork& network = Registry().Network(id);
        network.Initialize("key", [this](const Services::InitStatus& s) {
            journal.Note(s.ok ? "initialised" : "init failed");
        });
        // Lets the initialisation finish first, since a load on a network that is not initialised
        // is refused.
        Run(1);
        std::shared_ptr<Services::FullScreenAd> ad;
        // The callback writes the local `ad` by reference, so the answer has to arrive within the
        // Run(3) below. A fixture's load delay must stay under those three seconds.
        network.Load(format, unit, [&, this](const Services::LoadResult& r) {
            if (r.ad) {
                ad = r.ad;
                journal.Note("loaded");
            } else {
                // Reads the error without a check: a result without an ad is taken to carry one.
                journal.Note(std::string("failed to load: ") + AdErrorCodeName(r.error->code));
            }
        });
        Run(3);
        return ad;
    }

    // One listener serves every format. A callback that should not come is checked by its entry
    // being absent from the list, as with "reward" for an ad closed early.
    Services::FullScreenAdListener Listen() {
        Services::FullScreenAdListener l;
        l.opened = [this] { journal.Note("opened"); };
        l.impression = [this] { journal.Note("impression"); };
        l.closed = [this] { journal.Note("closed"); };
        l.failedToShow = [this](const Services::AdError& e) {
            journal.Note(std::string("failed to show: ") + AdErrorCodeName(e.code));
        };
        l.rewardEarned = [this](const Services::Reward&) { journal.Note("reward"); };
        return l;
    }

    // Filled from the networks' callbacks and read by the test between runs. It also knows whether
    // an entry was noted on the main thread, which the tests use to check where callbacks arrive.
    Journal journal;
};

struct NetworkFormat {
    NetworkId network;
    AdFormat format;
};

class EveryNetworkTest : public AdNetworkTest,
                         public ::testing::WithParamInterface<NetworkFormat> {};

// The expected list always holds "reward", so this test suits only rewarded formats; an
// interstitial added to the values below would fail it.
TEST_P(EveryNetworkTest, LoadShowClose) {
    Start();
    auto ad = Loaded(GetParam().network, GetParam().format);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShow());
    ad->SetListener(Listen());
    ad->Show();
    // Long enough for the screen to open, too short for it to close, so the next two checks see
    // the ad while it is up.
    Run(0.5f);
    EXPECT_EQ(Registry().Screens().Current().kind, Services::ScreenKind::FullScreenAd);
    EXPECT_TRUE(Registry().Network(GetParam().network).FullScreenAdShowing());
    Run(8);  // headless, the screen closes by itself
    EXPECT_THAT(journal.Entries(),
                ElementsAre("initialised", "loaded", "opened", "impression", "reward", "closed"));
    EXPECT_FALSE(journal.AnyOnMainThread());
    EXPECT_FALSE(ad->CanShow());
    EXPECT_EQ(Registry().Screens().Current().kind, Services::ScreenKind::None);
}

INSTANTIATE_TEST_SUITE_P(Rewarded, EveryNetworkTest,
                         ::testing::Values(NetworkFormat{NetworkId::Aurora, AdFormat::Rewarded},
                                           NetworkFormat{NetworkId::Meridian, AdFormat::Rewarded},
                                           NetworkFormat{NetworkId::Iris, AdFormat::Rewarded}));

// Every network and every format it has, without fill: the load fails with "no fill" after
// the load delay, off the main thread.
TEST_F(AdNetworkTest, WithoutFillEveryLoadFails) {
    Start(Fixture("no-fill.json"));
    // The casts walk both enums by number, so their values must run from 0 without gaps up to the
    // two counts.
    for (int n = 0; n < Services::kNetworkCount; ++n) {
        for (int f = 0; f < Services::kAdFormatCount; ++f) {
            const auto network = static_cast<NetworkId>(n);
            const auto format = static_cast<AdFormat>(f);
            // An unsupported format would fail as an invalid request instead of for lack of fill,
            // and banners are made through CreateBanner, not loaded here.
            if (!Registry().Network(network).Supports(format) || !Services::IsFullScreen(format))
                continue;
            journal.Clear();
            EXPECT_FALSE(Loaded(network, format))
                << NetworkName(network) << " " << AdFormatKey(format);
            EXPECT_THAT(journal.Entries(), ElementsAre("initialised", "failed to load: no fill"));
        }
    }
    EXPECT_FALSE(journal.AnyOnMainThread());
}

TEST_F(AdNetworkTest, ShowBeforeLoadAfterShowAndWhileAnotherIsUpFail) {
    Start(Fixture("quick-screens.json"));
    auto first = Loaded(NetworkId::Aurora, AdFormat::Interstitial);
    auto second = Loaded(NetworkId::Meridian, AdFormat::Interstitial);
    ASSERT_TRUE(first && second);
    // A ready ad is found by format and unit together: the same format under the unit "other"
    // finds nothing.
    EXPECT_EQ(Registry().Network(NetworkId::Meridian).ReadyAd(AdFormat::Interstitial, "unit-1"),
              second);
    EXPECT_EQ(Registry().Network(NetworkId::Meridian).ReadyAd(AdFormat::Interstitial, "other"),
              nullptr);
    first->SetListener(Listen());
    second->SetListener(Listen());
    journal.Clear();
    first->Show();
    Run(0.2f);
    // The two ads belong to different networks, yet the second is refused: only one full-screen ad
    // can be up across all of them.
    second->Show();  // the first is still up
    Run(0.2f);
    EXPECT_THAT(journal.Entries(),
                ElementsAre("opened", "impression", "failed to show: already showing"));
    ASSERT_TRUE(Registry().Screens().Press("Close"));
    Run(0.2f);
    journal.Clear();
    // The close has already run, so the refusal is "not ready" and not "already showing": an ad
    // can be shown once.
    first->Show();  // shown once already
    Run(0.2f);
    EXPECT_THAT(journal.Entries(), ElementsAre("failed to show: not ready"));
    EXPECT_TRUE(second->CanShow()) << "a refused show leaves the ad loaded";
}

TEST_F(AdNetworkTest, ARewardedAdClosedEarlyEarnsNothing) {
    Start(Fixture("quick-screens.json"));
    auto ad = Loaded(NetworkId::Iris, AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    ad->SetListener(Listen());
    journal.Clear();
    ad->Show();
    Run(2);  // the countdown is 5 s
    ASSERT_TRUE(Registry().Screens().Press("Close"));
    Run(0.2f);
    EXPECT_THAT(journal.Entries(), ElementsAre("opened", "impression", "closed"));
}

TEST_F(AdNetworkTest, ARewardTheNetworkDoesNotGrantIsNotEarned) {
    Start(Fixture("no-reward.json"));
    auto ad = Loaded(NetworkId::Meridian, AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    ad->SetListener(Listen());
    journal.Clear();
    ad->Show();
    // Ten seconds let the ad run out and close by itself, so the missing reward comes from the
    // configuration and not from an early close.
    Run(10);
    EXPECT_THAT(journal.Entries(), ElementsAre("opened", "impression", "closed"));
}

TEST_F(AdNetworkTest, ConfiguredShowFailuresFailToShow) {
    Start(Fixture("show-failures.json"));
    auto ad = Loaded(NetworkId::Aurora, AdFormat::AppOpen);
    ASSERT_TRUE(ad);
    ad->SetListener(Listen());
    journal.Clear();
    ad->Show();
    Run(0.5f);
    // A failed show gives this single entry, with neither "opened" nor "closed" around it, so a
    // caller waiting for "closed" alone would wait forever.
    EXPECT_THAT(journal.Entries(), ElementsAre("failed to show: show failed"));
    EXPECT_FALSE(Registry().Network(NetworkId::Aurora).FullScreenAdShowing());
}

TEST_F(AdNetworkTest, AnAppOpenAdExpiresFourHoursAfterItLoaded) {
    Start();
    auto now = std::chrono::system_clock::now();
    // Set before the load so that the ad's age is measured on this clock. Only the test moves
    // `now`; Run does not.
    Registry().SetWallClock([&] { return now; });
    auto ad = Loaded(NetworkId::Aurora, AdFormat::AppOpen);
    ASSERT_TRUE(ad);
    now += std::chrono::hours(3) + std::chrono::minutes(59);
    EXPECT_TRUE(ad->CanShow());
    // The age is now 3 h 59 min + 1 min = 4 h exactly, and the ad is already expired: the limit
    // itself counts as too old.
    now += std::chrono::minutes(1);
    EXPECT_FALSE(ad->CanShow());
    ad->SetListener(Listen());
    journal.Clear();
    ad->Show();
    Run(0.2f);
    EXPECT_THAT(journal.Entries(), ElementsAre("failed to show: expired"));
}

TEST_F(AdNetworkTest, OfflineLoadsFailAsNotConnected) {
    Start(Fixture("offline.json"));
    // Initialising still succeeds offline; only the load needs the connection.
    EXPECT_FALSE(Loaded(NetworkId::Iris, AdFormat::Interstitial));
    EXPECT_THAT(journal.Entries(), ElementsAre("initialised", "failed to load: not connected"));
}

TEST_F(AdNetworkTest, FormatsANetworkLacksAndEmptyUnitsAreInvalidRequests) {
    Start();
    EXPECT_FALSE(Loaded(NetworkId::Iris, AdFormat::AppOpen));
    // Aurora does have interstitials, so here the empty unit alone makes the request invalid.
    EXPECT_FALSE(Loaded(NetworkId::Aurora, AdFormat::Interstitial, ""));
    EXPECT_THAT(journal.Entries(), ElementsAre("initialised", "failed to load: invalid request",
                                               "initialised", "failed to load: invalid request"));
    // A refused banner comes back as a null pointer, not through a callback, so callers must check
    // it before setting a listener.
    EXPECT_EQ(Registry().Network(NetworkId::Meridian).CreateBanner("b", {}, {}), nullptr);
}

TEST_F(AdNetworkTest, ADisabledNetworkDoesNotInitialise) {
    StartWith(R"({"device": {"internet": true}, "networks": {"Meridian": {"enabled": false}}})");
    // The failed initialisation leaves the network as if it had never been initialised, and the
    // load after it reports just that.
    EXPECT_FALSE(Loaded(NetworkId::Meridian, AdFormat::Interstitial));
    EXPECT_THAT(journal.Entries(), ElementsAre("init failed", "failed to load: not initialized"));
}

TEST_F(AdNetworkTest, FillsFollowTheSeed) {
    const std::string half =
        R"({"device": {"internet": true}, "networks": {"all": {"formats": {"all": {"fillRate": 0.5}}}}})";
    // Starts afresh with the given seed and returns the entries of twelve loads: 24 in all, an
    // "initialised" and a load result for each.
    auto outcomes = [&](uint64_t seed) {
        StartWith(half, seed);
        journal.Clear();
        for (int i = 0; i < 12; ++i) Loaded(NetworkId::Aurora, AdFormat::Interstitial);
        return journal.Entries();
    };
    const auto first = outcomes(7);
    EXPECT_EQ(outcomes(7), first);
    // Between 1 and 11 of the twelve loads must fill, which shows that the rate is applied load by
    // load. The outcome is fixed by seed 7, so a change in how the random numbers are drawn may
    // call for another seed.
    EXPECT_NE(std::count(first.begin(), first.end(), "loaded"), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), "loaded"), 12);
}

TEST_F(AdNetworkTest, BannersShowAtTheirPlaceAndHide) {
    Start(Fixture("quick-screens.json"));
    Services::AdNetwork& aurora = Registry().Network(NetworkId::Aurora);
    // No callback is passed, so the journal holds only what the banners report.
    aurora.Initialize("", {});
    Run(0.5f);
    auto top =
        aurora.CreateBanner("top", Services::BannerSize::Standard(), Services::BannerPosition::Top);
    auto rect = aurora.CreateBanner("rect", Services::BannerSize::MediumRectangle(),
                                    Services::BannerPosition::BottomLeft);
    Services::BannerListener l;
    l.loaded = [this] { journal.Note("banner loaded"); };
    top->SetListener(l);
    rect->SetListener(l);
    top->Load();
    rect->Load();
    Run(1);
    EXPECT_THAT(journal.Entries(), ElementsAre("banner loaded", "banner loaded"));
    // Loading is enough to put a banner on screen; Show is needed only after Hide.
    EXPECT_TRUE(top->IsVisible());
    auto banners = Registry().Screens().Banners();
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].kind, Services::ScreenKind::Banner);
    EXPECT_EQ(banners[1].kind, Services::ScreenKind::MediumRectangle);
    top->Hide();
    Run(0.1f);
    EXPECT_FALSE(top->IsVisible());
    EXPECT_EQ(Registry().Screens().Banners().size(), 1u);
    // Brings the hidden banner back without a second Load, while Destroy takes the other away. The
    // one left must be of kind Banner, which tells that it is `top`.
    top->Show();
    rect->Destroy();
    Run(0.1f);
    // The list is a snapshot, so it is fetched again after each change.
    banners = Registry().Screens().Banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].kind, Services::ScreenKind::Banner);
    EXPECT_FALSE(journal.AnyOnMainThread());
}

// A view as tall as a box is drawn and reported as a medium rectangle, whatever its exact size
// (a tablet's second slot is 400 x 400); strips stay banners.
TEST_F(AdNetworkTest, TallViewsAreMediumRectanglesAndStripsBanners) {
    struct Case {
        Services::BannerSize size;
        Services::ScreenKind kind;
    };
    const Case cases[] = {
        {Services::BannerSize::Standard(), Services::ScreenKind::Banner},
        {Services::BannerSize::Custom(728, 90), Services::ScreenKind::Banner},
        {Services::BannerSize::MediumRectangle(), Services::ScreenKind::MediumRectangle},
        {Services::BannerSize::Custom(400, 400), Services::ScreenKind::MediumRectangle}};
    for (const Case& c : cases) {
        // Starting again for each case clears the previous view, so exactly one banner is listed.
        Start(Fixture("quick-screens.json"));
        Services::AdNetwork& aurora = Registry().Network(NetworkId::Aurora);
        aurora.Initialize("", {});
        Run(0.5f);
        auto view = aurora.CreateBanner("slot", c.size, Services::BannerPosition::BottomLeft);
        view->Load();
        Run(1);
        const auto banners = Registry().Screens().Banners();
        ASSERT_EQ(banners.size(), 1u) << c.size.width << "x" << c.size.height;
        EXPECT_EQ(banners[0].kind, c.kind) << c.size.width << "x" << c.size.height;
    }
}

TEST_F(AdNetworkTest, LoadBeforeInitialiseIsRefused) {
    Start();
    // Stays empty if no answer comes, which the assertion tells apart from a wrong error. The load
    // is made directly because Loaded would initialise the network first.
    std::optional<Services::AdError> error;
    Registry()
        .Network(NetworkId::Iris)
        .Load(AdFormat::Interstitial, "u", [&](const Services::LoadResult& r) { error = r.error; });
    Run(0.1f);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, AdErrorCode::NotInitialized);
}

}  // namespace
}  // namespace ServicesTest
