// The analytics facade: event names from any text, the session count, and what reaches the
// sink.

#include <gtest/gtest.h>

#include "../game/GameFixture.h"
#include "analytics/TrevikAnalytics.h"
#include "platform/core/Log.h"
#include "services/Registry.h"

namespace {

// Covers the path of an event from free text to the sink. The first test checks the name filter
// alone as a table; the others install sandbox services from a JSON text, add the analytics
// component and let frames run. A listener collects the names sent, while captured logs show what
// the messaging and dependency steps reported.
TEST(TrevikAnalyticsFilter, AnyTextBecomesAnEventName) {
    // Digits are dropped only at the front, so "Filter Selected 2" keeps its 2. A run of other
    // characters becomes a single underscore, which is why "bed!!" ends in one and not two.
    const std::pair<std::string, std::string> cases[] = {
        {"Main Menu", "Main_Menu"},
        {"Filter Selected 2", "Filter_Selected_2"},
        {"Session 12", "Session_12"},
        {"3. Open the door", "Open_the_door"},  // leading digits, full stops and spaces go
        {".5", ""},                             // and may leave nothing, which is still sent
        {" . 42 x", "x"},
        {"Where is it?", "Where_is_it_"},
        {"a - b", "a___b"},  // spaces first, then only the hyphen is a run of its own
        {"ModeSelectedFirstPerson", "ModeSelectedFirstPerson"},
        {"Café au lait", "Caf__au_lait"},  // "é" is one run, then the space
        {"Ключ от двери", "_____"},        // each word one run; the spaces were "_" already
        {"Go to Pella's bed!!", "Go_to_Pella_s_bed_"},
        {"under_score 1", "under_score_1"},
        {"", ""},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(TrevikAnalytics::Filter(text), name) << text;
}

class AnalyticsRun : public GameTest::GameFixture {
protected:
    // The order matters: the services are installed before the component that uses them, and the
    // listener is added before it too, so the session event sent at start is not missed.
    void Start(const std::string& config) {
        WriteFile("services.json", config);
        Services::SandboxOptions options;
        options.configFile = root / "services.json";
        options.stateDir = root / "state";
        services = &Services::Registry::Install(*runtime, options);
        listener = TrevikAnalytics::eventLogged.AddListener(
            [this](const std::string& name) { names.push_back(name); });
        runtime->CreateObject("Analytics").AddComponent<TrevikAnalytics>();
    }
    void TearDown() override {
        // eventLogged is static and outlives the test, and the listener captures this; left in
        // place, it would write into a destroyed fixture.
        TrevikAnalytics::eventLogged.RemoveListener(listener);
        // Null when a test never called Start.
        if (services) services->Shutdown();
        GameFixture::TearDown();
    }
    void Run(float seconds) {
        runtime->Simulate(seconds);
        services->Settle();
        // One more frame after settling lets the runtime act on whatever the services have just
        // finished.
        runtime->Step(1.0f / 60.0f);
    }
    Services::Registry* services = nullptr;
    std::vector<std::string> names;
    int listener = 0;
};

TEST_F(AnalyticsRun, EachStartCountsASessionAndTheTokenIsNeverLogged) {
    Engine::LogCapture log;
    Start(R"({"analytics": {"dependencyStatus": "Available", "dependencyDelay": 0.1},
              "messaging": {"token": "secret-token-123",
                            "messages": [{"delay": 1, "from": "sender-7", "id": "m"}]}})");
    // Set after Start but before the first frame: the component counts the session once frames
    // run, so 11 becomes 12.
    Engine::Settings::SetInt("Session", 11);
    Run(3);
    EXPECT_EQ(Engine::Settings::GetInt("Session", 0), 12);
    // Stops the test here if nothing was sent, as front() on an empty vector is undefined.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Session_12");
    EXPECT_TRUE(log.Contains("Received Registration Token"));
    EXPECT_TRUE(log.Contains("Received a new message from: sender-7"));
    EXPECT_FALSE(log.Contains("secret-token-123"));
    TrevikAnalytics::Instance()->LogEvent("Main Menu");
    EXPECT_EQ(names.back(), "Main_Menu");
}

// The message is configured as in the test above, so its absence from the log shows that a failed
// check skips the messaging setup, while LogEvent still reaches the listener.
TEST_F(AnalyticsRun, AFailedDependencyCheckLogsOneErrorAndEventsStillGo) {
    Engine::LogCapture log;
    Start(R"({"analytics": {"dependencyStatus": "UnavailableMissing", "dependencyDelay": 0.1},
              "messaging": {"messages": [{"delay": 1, "from": "sender-7", "id": "m"}]}})");
    Run(3);
    EXPECT_EQ(
        log.CountContaining("Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
    EXPECT_FALSE(log.Contains("Received a new message"));  // no handler was subscribed
    TrevikAnalytics::Instance()->LogEvent("Gallery");
    EXPECT_EQ(names.back(), "Gallery");
}

// Breadcrumbs bypass the name filter, which would have turned this text into "Door_3_jammed_".
TEST_F(AnalyticsRun, CrashBreadcrumbsKeepTheTextAsGiven) {
    Start("{}");
    Run(0.5f);
    TrevikAnalytics::Instance()->CrashlyticsEvent("Door 3 jammed!");
    EXPECT_NE(services->Crashes().Breadcrumbs().find("Door 3 jammed!"), std::string::npos);
}

}  // namespace
