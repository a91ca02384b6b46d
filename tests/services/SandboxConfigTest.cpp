// The sandbox's configuration: every packaged and fixture file is taken; a bad one is
// refused naming the file and the key, and the defaults hold.

#include <gmock/gmock.h>

#include "services/SandboxConfig.h"
#include "services/ServicesFixture.h"

namespace ServicesTest {
namespace {

using Services::AdFormat;
using Services::NetworkId;

// A fixture added to the folder later is covered without a change here. One that is meant to be
// refused has to be left out by name, as bad-key.json is.
TEST(SandboxConfigTest, ThePackagedFileAndEveryFixtureAreTaken) {
    std::vector<std::filesystem::path> files{std::filesystem::path(DUSK_SOURCE_DIR) / "assets" /
                                             "services.json"};
    // An empty name makes Fixture return the folder itself. The iterator does not go down into
    // subfolders.
    for (const auto& e : std::filesystem::directory_iterator(Fixture("")))
        if (e.path().filename() != "bad-key.json") files.push_back(e.path());
    for (const auto& f : files) {
        // Fresh for each file, so the text printed on a failure belongs to the file that failed.
        std::string error;
        EXPECT_TRUE(Services::LoadSandboxConfig(f, error)) << error;
    }
}

TEST(SandboxConfigTest, KeysReachTheirPlaces) {
    std::string error;
    auto c = Services::ParseSandboxConfig(R"({
        "networks": {"all": {"formats": {"all": {"fillRate": 0.25}}},
                     "Iris": {"initDelay": 3, "formats": {"rewarded": {"rewardEarned": false,
                                                                       "failure": "timeout"}}}},
        "consent": {"region": "UK"},
        "device": {"memoryMb": 1400, "internet": false, "onlineAfter": 12},
        "popups": {"headlessAnswer": "first", "headlessAnswerDelay": 2, "openLinks": false}})",
                                          "f.json", error);
    // Fatal, because the lines below read through `c`.
    ASSERT_TRUE(c) << error;
    // The text never names Aurora, so its 0.25 can come only from the "all" network and its "all"
    // format.
    EXPECT_EQ(c->Format(NetworkId::Aurora, AdFormat::Banner).fillRate, 0.25);
    // Iris has a rewarded block of its own without a fillRate, and the shared 0.25 still holds:
    // blocks are merged key by key, not replaced whole.
    EXPECT_EQ(c->Format(NetworkId::Iris, AdFormat::Rewarded).fillRate, 0.25);
    EXPECT_FALSE(c->Format(NetworkId::Iris, AdFormat::Rewarded).rewardEarned);
    // The text sets rewardEarned for Iris alone, so Meridian shows both the default and that one
    // network's setting does not spill into another.
    EXPECT_TRUE(c->Format(NetworkId::Meridian, AdFormat::Rewarded).rewardEarned);
    EXPECT_EQ(c->Format(NetworkId::Iris, AdFormat::Rewarded).failureCode,
              Services::AdErrorCode::Timeout);
    // The networks are indexed by the number of their NetworkId, so the enum and the array have to
    // stay in step.
    EXPECT_EQ(c->networks[static_cast<int>(NetworkId::Iris)].initDelay, 3);
    EXPECT_EQ(c->consent.region, Services::ConsentRegion::Uk);
    EXPECT_EQ(c->deviceMemoryMb, 1400);
    EXPECT_EQ(c->internet, false);
    // Accepted only because the same block says "internet": false; the table of bad files has the
    // case without it.
    EXPECT_EQ(c->onlineAfter, 12);
    EXPECT_EQ(c->popups.headlessAnswer, "first");
    EXPECT_EQ(c->popups.headlessAnswerDelay, 2);
    EXPECT_FALSE(c->popups.openLinks);
}

// `message` is how the error has to begin, so a row may stop before a list of allowed values.
struct Bad {
    const char* text;
    const char* message;
};

// Each error gives the file, the dotted path to the key, then the reason. A fillRate of 1.5 is
// reported at networks.Aurora.formats.interstitial.fillRate, and a list element by its index, as
// in messages[0].
TEST(SandboxConfigTest, BadFilesAreRefusedNamingTheFileAndTheKey) {
    const Bad cases[] = {
        {"{", "f.json: not valid JSON"},
        {R"({"network": {}})", "f.json: network: is not a known key"},
        {R"({"networks": {"Nimbus": {}}})", "f.json: networks.Nimbus: is not a network"},
        {R"({"networks": {"Aurora": {"formats": {"native": {}}}}})",
         "f.json: networks.Aurora.formats.native: is not an ad format"},
        {R"({"networks": {"Aurora": {"formats": {"interstitial": {"fillRate": 1.5}}}}})",
         "f.json: networks.Aurora.formats.interstitial.fillRate: must be between 0 and 1"},
        {R"({"networks": {"all": {"enabled": "yes"}}})",
         "f.json: networks.all.enabled: must be true or false"},
        {R"({"consent": {"region": "Mars"}})", "f.json: consent.region: must be one of"},
        {R"({"device": {"memoryMb": -5}})", "f.json: device.memoryMb: must be a positive"},
        {R"({"device": {"internet": "sometimes"}})",
         "f.json: device.internet: must be true, false"},
        {R"({"analytics": {"dependencyStatus": "Fine"}})",
         "f.json: analytics.dependencyStatus: is not a dependency status"},
        {R"({"device": {"onlineAfter": 5}})",
         "f.json: device.onlineAfter: needs \"internet\": false"},
        {R"({"popups": {"headlessAnswer": "maybe"}})",
         "f.json: popups.headlessAnswer: must be one of"},
        {R"({"popups": {"title": "x"}})", "f.json: popups.title: is not a known key"},
        {R"({"messaging": {"messages": [{"from": 3}]}})",
         "f.json: messaging.messages[0].from: must be a text"},
    };
    for (const Bad& b : cases) {
        std::string error;
        // The text is parsed directly; "f.json" is just the label the message has to repeat.
        EXPECT_FALSE(Services::ParseSandboxConfig(b.text, "f.json", error)) << b.text;
        EXPECT_THAT(error, ::testing::StartsWith(b.message)) << b.text;
    }
}

// Googletest does not let TEST and TEST_F share a suite name, so the tests that need a runtime get
// their own.
class RefusedConfigTest : public ServicesFixture {};

TEST_F(RefusedConfigTest, ARefusedFileLeavesTheDefaults) {
    // Made before Start, since the message is logged while the services are being installed.
    Engine::LogCapture log;
    Start(Fixture("bad-key.json"));
    EXPECT_THAT(
        Registry().ConfigError(),
        ::testing::HasSubstr("bad-key.json: networks.Aurora.formats.interstitial.fillRate"));
    EXPECT_TRUE(log.Contains("using the default sandbox settings"));
    // The very key the file got wrong reads as its default.
    EXPECT_EQ(Registry().Config().Format(NetworkId::Aurora, AdFormat::Interstitial).fillRate, 1.0);
}

TEST_F(RefusedConfigTest, TheDeviceFollowsTheConfiguration) {
    Start(Fixture("low-memory-device.json"));
    EXPECT_EQ(Registry().Device().DeviceMemoryMb(), 1400);
    // Start drops the old runtime and builds a new one, so the registry is looked up again and
    // nothing kept from the first may be used.
    Start(Fixture("offline.json"));
    EXPECT_EQ(Registry().Device().InternetReachability(), Engine::Reachability::NotReachable);
}

}  // namespace
}  // namespace ServicesTest
