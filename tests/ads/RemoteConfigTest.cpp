// The remote configuration end to end: the loader fetches it over HTTP from a local server
// started here, with the faults a real endpoint can have. The packaged values stay in every
// failure, with one error line, and the frames go on meanwhile.

#include <chrono>
#include <csignal>
#include <cstdio>

#include "AdsFixture.h"
#include "platform/core/Log.h"

namespace AdsTest {
namespace {

class RemoteConfig : public AdsFixture {
protected:
    static void SetUpTestSuite() {
        const std::string command =
            "python3 " + std::string(DUSK_SOURCE_DIR) + "/tests/ads/remote-config-server.py";
        FILE* p = ::popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        if (std::fscanf(p, "%d %d", &port_, &pid_) != 2) port_ = 0;
        ::pclose(p);
    }
    static void TearDownTestSuite() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    void TearDown() override {
        TrevikAds::AdsConfigLoader::linkOverride.clear();
        AdsFixture::TearDown();
    }

    // Starts the ads root with the remote file at `path` and steps frames until its fetch has
    // ended (waiting on the socket between frames, never more than 20 s of real time).
    void Fetch(const std::string& path, float totalTimeout = 15) {
        ASSERT_GT(port_, 0) << "the test server did not start";
        TrevikAds::AdsConfigLoader::linkOverride =
            "http://127.0.0.1:" + std::to_string(port_) + path;
        StartAds();
        loader->totalTimeout = totalTimeout;
        const uint64_t before = Engine::Time::FrameCount();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!loader->RemoteDone() && std::chrono::steady_clock::now() < giveUp) {
            runtime->Step(1.0f / 60.0f);
            services->Http().PollWaiting(std::chrono::milliseconds(5));
        }
        framesRun = Engine::Time::FrameCount() - before;
        ASSERT_TRUE(loader->RemoteDone());
        Run(0.1f);
    }
    const TrevikAds::AdsConfigAndroid& Ids() const { return *loader->adsConfigAndroid; }

    uint64_t framesRun = 0;
    static inline int port_ = 0;
    static inline int pid_ = 0;
};

TEST_F(RemoteConfig, AGoodFileIsApplied) {
    Engine::LogCapture log;
    Fetch("/good");
    EXPECT_EQ(Ids().BannerID, "remote-banner");
    EXPECT_EQ(manager->InterstitalAdsOrder, "IA");
    EXPECT_TRUE(manager->ShowAds50Percent);
    EXPECT_TRUE(manager->FirstMissAd);
    EXPECT_FALSE(log.Contains("Error downloading JSON file"));
}

TEST_F(RemoteConfig, OfTwoElementsTheSecondWins) {
    Fetch("/two");
    EXPECT_EQ(Ids().BannerID, "second-banner");
    EXPECT_EQ(Ids().LowBanner, "second-banner-low");
    EXPECT_TRUE(manager->FirstMissAd);  // "1" as text counts
}

TEST_F(RemoteConfig, ANonIntegerFirstAdMissStopsAtThatStep) {
    Fetch("/text-first-ad-miss");
    EXPECT_EQ(Ids().BannerID, "remote-banner");
    EXPECT_TRUE(manager->ShowAds50Percent);
    EXPECT_FALSE(manager->FirstMissAd);
}

struct FailureCase {
    const char* name;
    const char* path;
    float totalTimeout;
    const char* errorPart;  // in the one error line
};

class RemoteConfigFailure : public RemoteConfig,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RemoteConfigFailure, LeavesThePackagedValuesWithOneErrorLine) {
    const FailureCase& c = GetParam();
    Engine::LogCapture log;
    Fetch(c.path, c.totalTimeout);
    EXPECT_EQ(Ids().BannerID, "default");
    EXPECT_EQ(manager->InterstitalAdsOrder, "AIM");
    EXPECT_EQ(log.CountContaining("Error downloading JSON file: "), 1);
    EXPECT_TRUE(log.Contains(c.errorPart)) << c.errorPart;
    // The frames went on the whole time: nothing waited for the download.
    EXPECT_GT(framesRun, 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, RemoteConfigFailure,
                         ::testing::Values(FailureCase{"NotFound", "/missing", 15, "404"},
                                           FailureCase{"HungServer", "/hang", 1.5f, "timed out"},
                                           FailureCase{"HugeBody", "/huge", 15, "larger than"},
                                           FailureCase{"InvalidJson", "/invalid", 15, "not JSON"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace AdsTest
