// The sandbox networks as an adapter meets them: initialise, load, show, close; fills that
// fail; shows out of turn; rewards; callbacks that never come on the main thread.

#include <gmock/gmock.h>

#include "services/AdNetwork.h"
#include "services/ServicesFixture.h"

namespace ServicesTest {
namespace {

using Services::AdErrorCode;
using Services::AdFormat;
using Services::NetworkId;
using ::testing::ElementsAre;

class AdNetworkTest : public ServicesFixture {
protected:
    // Initialises `id` and loads one ad; returns it (none on failure, the error noted).
    std::shared_ptr<Services::FullScreenAd> Loaded(NetworkId id, AdFormat format,
                                                   const std::string& unit = "unit-1") {
        Services::AdNetwork& network = Registry().Network(id);
        network.Initialize("key", [this](const Services::InitStatus& s) {
            journal.Note(s.ok ? "initialised" : "init failed");
        });
        Run(1);
        std::shared_ptr<Services::FullScreenAd> ad;
        network.Load(format, unit, [&, this](const Services::LoadResult& r) {
            if (r.ad) {
                ad = r.ad;
                journal.Note("loaded");
            } else {
                journal.Note(std::string("failed to load: ") + AdErrorCodeName(r.error->code));
            }
        });
        Run(3);
        return ad;
    }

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

    Journal journal;
};

struct NetworkFormat {
    NetworkId network;
    AdFormat format;
};

class EveryNetworkTest : public AdNetworkTest,
                         public ::testing::WithParamInterface<NetworkFormat> {};

TEST_P(EveryNetworkTest, LoadShowClose) {
    Start();
    auto ad = Loaded(GetParam().network, GetParam().format);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShow());
    ad->SetListener(Listen());
    ad->Show();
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

TEST_F(AdNetworkTest, LoadBeforeInitialiseIsRefused) {
    Start();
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
