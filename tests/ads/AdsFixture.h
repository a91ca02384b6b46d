#pragma once
// The ads root built in code over the sandbox services, configured by a services text the
// test writes (every network filling at once unless the test says otherwise). What the
// framework reports is recorded in order: `ad KIND NETWORK RESULT` outcomes and the analytics
// event names, each noted with whether it came on the main thread.

#include <string>
#include <thread>
#include <vector>

#include "../game/GameFixture.h"
#include "ads/AdReport.h"
#include "ads/AdsConfigLoader.h"
#include "ads/AdsManager.h"
#include "ads/GDPRManager.h"
#include "ads/GoogleAdsManager.h"
#include "ads/LevelPlayAdsManager.h"
#include "ads/MaxAdsManager.h"
#include "ads/NativeAdsManager.h"
#include "analytics/TrevikAnalytics.h"
#include "services/Registry.h"

namespace AdsTest {

// Every network fills every format after 0.5 s; nobody is asked for consent; 4 GB.
inline const char* kAllFill = R"({
  "networks": {"all": {"initDelay": 0.2, "formats": {"all": {"fillRate": 1, "loadDelay": 0.5}}}},
  "consent": {"region": "other", "updateDelay": 0.1},
  "device": {"internet": true, "memoryMb": 4096},
  "screens": {"headlessShowSeconds": 2, "rewardCountdown": 1}
})";

class AdsFixture : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        outcomeId_ = TrevikAds::adOutcome.AddListener(
            [this](const std::string& kind, const std::string& network, const std::string& result) {
                if (std::this_thread::get_id() != mainThread_) offMainThread = true;
                outcomes.push_back(kind + " " + network + " " + result);
            });
        eventId_ = TrevikAnalytics::eventLogged.AddListener([this](const std::string& name) {
            if (std::this_thread::get_id() != mainThread_) offMainThread = true;
            events.push_back(name);
        });
    }
    void TearDown() override {
        TrevikAds::adOutcome.RemoveListener(outcomeId_);
        TrevikAnalytics::eventLogged.RemoveListener(eventId_);
        if (services) services->Shutdown();
        GameFixture::TearDown();
    }

    // Installs the sandbox with `config` and builds the ads root; its start sequence begins
    // with the next frame.
    void StartAds(const std::string& config = kAllFill) {
        WriteFile("services.json", config);
        Services::SandboxOptions options;
        options.configFile = root / "services.json";
        options.stateDir = root / "state";
        services = &Services::Registry::Install(*runtime, options);
        Engine::SceneObject& ads = runtime->CreateObject("TrevikAds");
        loader = &ads.AddComponent<TrevikAds::AdsConfigLoader>();
        manager = &ads.AddComponent<TrevikAds::AdsManager>();
        manager->Banner = TrevikAds::AdsManager::BannerType::SmallBanner;
        manager->AssignOrder();
        google = &ads.AddComponent<TrevikAds::GoogleAdsManager>();
        max = &ads.AddComponent<TrevikAds::MaxAdsManager>();
        levelPlay = &ads.AddComponent<TrevikAds::LevelPlayAdsManager>();
        switches = &ads.AddComponent<TrevikAds::NativeAdsManager>();
        consent = &ads.AddComponent<TrevikAds::GDPRManager>();
        ads.AddComponent<TrevikAnalytics>();
    }

    // Steps frames of 1/60 s for `seconds` of real time, letting the services deliver.
    void Run(float seconds) {
        runtime->Simulate(seconds);
        services->Settle();
        runtime->Step(1.0f / 60.0f);
        services->Settle();
    }

    // Past the start sequence, with every network initialised and loaded.
    void StartAndSettle(const std::string& config = kAllFill) {
        StartAds(config);
        Run(14);
        outcomes.clear();
        events.clear();
    }

    int Count(const std::vector<std::string>& list, const std::string& what) const {
        return static_cast<int>(std::count(list.begin(), list.end(), what));
    }
    bool Has(const std::vector<std::string>& list, const std::string& what) const {
        return Count(list, what) > 0;
    }
    // The outcomes whose result is `result` ("shown", "failed", ...).
    std::vector<std::string> With(const std::string& result) const {
        std::vector<std::string> out;
        for (const auto& o : outcomes)
            if (o.size() >= result.size() &&
                o.compare(o.size() - result.size(), result.size(), result) == 0)
                out.push_back(o);
        return out;
    }

    Services::Registry* services = nullptr;
    TrevikAds::AdsConfigLoader* loader = nullptr;
    TrevikAds::AdsManager* manager = nullptr;
    TrevikAds::GoogleAdsManager* google = nullptr;
    TrevikAds::MaxAdsManager* max = nullptr;
    TrevikAds::LevelPlayAdsManager* levelPlay = nullptr;
    TrevikAds::NativeAdsManager* switches = nullptr;
    TrevikAds::GDPRManager* consent = nullptr;
    std::vector<std::string> outcomes;
    std::vector<std::string> events;
    bool offMainThread = false;

private:
    std::thread::id mainThread_ = std::this_thread::get_id();
    int outcomeId_ = 0;
    int eventId_ = 0;
};

}  // namespace AdsTest
