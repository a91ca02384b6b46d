// The not-responding supervisor: a stall of the heartbeat past 5 s gives one report and one
// log line, a shorter one nothing; the registry feeds it every frame. The clock is the
// test's and the watchdog's step is driven by hand, so nothing here waits.

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "services/ANRSupervisor.h"
#include "services/ServicesFixture.h"

namespace {

using namespace std::chrono_literals;
using Services::ANRSupervisor;

struct FakeClock {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1000)};
    ANRSupervisor::Clock Get() {
        return [this] { return now; };
    }
    void Advance(double seconds) {
        now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
    }
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::filesystem::path> Reports(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        files.push_back(entry.path());
    return files;
}

class ANRSupervisorTest : public ServicesTest::ServicesFixture {
protected:
    FakeClock clock_;
    std::filesystem::path Dir() { return root_ / "state" / "anr"; }
    ANRSupervisor::Options Options() {
        ANRSupervisor::Options o;
        o.reportDir = Dir();
        o.clock = clock_.Get();
        o.breadcrumbs = [] { return std::string("opened the cellar door\n"); };
        return o;
    }
};

TEST_F(ANRSupervisorTest, OnlyAStallOfFiveSecondsOrMoreIsReported) {
    struct Case {
        double stall;
        bool reported;
    };
    for (const Case c : {Case{4.0, false}, Case{4.9, false}, Case{5.0, true}, Case{6.0, true}}) {
        SCOPED_TRACE(c.stall);
        std::filesystem::remove_all(Dir());
        Engine::LogCapture log;
        ANRSupervisor supervisor(Options());
        supervisor.Heartbeat("GameScene2");
        // The watchdog looks every half second during the stall, as its thread would.
        for (double t = 0; t < c.stall;) {
            const double step = std::min(0.5, c.stall - t);
            clock_.Advance(step);
            t += step;
            supervisor.CheckNow();
        }
        EXPECT_EQ(Reports(Dir()).size(), c.reported ? 1u : 0u);
        EXPECT_EQ(log.CountContaining("not responding"), c.reported ? 1 : 0);
    }
}

TEST_F(ANRSupervisorTest, TheReportHoldsTheSceneTheLengthAndTheBreadcrumbs) {
    Engine::LogCapture log;
    ANRSupervisor supervisor(Options());
    supervisor.Heartbeat("GameScene3");
    clock_.Advance(6);
    const auto file = supervisor.CheckNow();
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(Reports(Dir()), std::vector<std::filesystem::path>{*file});
    const std::string text = ReadAll(*file);
    EXPECT_THAT(text, ::testing::HasSubstr("scene: GameScene3\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("stalled: 6.0 s (and still stuck)\n"));
    EXPECT_THAT(text, ::testing::ContainsRegex("time: [0-9]{4}-[0-9]{2}-[0-9]{2}T"));
    EXPECT_THAT(text, ::testing::HasSubstr("breadcrumbs:\nopened the cellar door\n"));
    ASSERT_EQ(log.CountContaining("not responding"), 1);
    EXPECT_TRUE(log.Contains(file->string()));

    // The main thread comes back 2 s later: the report tells the whole length.
    clock_.Advance(2);
    supervisor.Heartbeat("GameScene3");
    const std::string after = ReadAll(*file);
    EXPECT_THAT(after, ::testing::HasSubstr("stalled: 8.0 s (then the main thread answered"));
    EXPECT_THAT(after, ::testing::HasSubstr("scene: GameScene3\n"));
    EXPECT_THAT(after, ::testing::HasSubstr("breadcrumbs:\nopened the cellar door\n"));
    EXPECT_EQ(log.CountContaining("not responding"), 1) << "still one line";
}

TEST_F(ANRSupervisorTest, OneReportPerStallAndTheNextHeartbeatRearmsIt) {
    ANRSupervisor supervisor(Options());
    supervisor.Heartbeat("MainMenu");
    clock_.Advance(6);
    EXPECT_TRUE(supervisor.CheckNow());
    clock_.Advance(10);
    EXPECT_FALSE(supervisor.CheckNow()) << "the same stall, still going";
    supervisor.Heartbeat("MainMenu");
    clock_.Advance(4);
    EXPECT_FALSE(supervisor.CheckNow()) << "a fresh heartbeat, only 4 s ago";
    clock_.Advance(2);
    EXPECT_TRUE(supervisor.CheckNow());
    EXPECT_EQ(Reports(Dir()).size(), 2u);
}

TEST_F(ANRSupervisorTest, WithoutAStateFolderTheStallIsStillLogged) {
    Engine::LogCapture log;
    ANRSupervisor::Options o = Options();
    o.reportDir.clear();
    ANRSupervisor supervisor(o);
    supervisor.Heartbeat("MainMenu");
    clock_.Advance(7);
    EXPECT_EQ(supervisor.CheckNow(), std::filesystem::path());
    EXPECT_EQ(log.CountContaining("not responding"), 1);
    EXPECT_FALSE(std::filesystem::exists(Dir()));
}

// The game's calls on the runtime's supervisor: frames feed it, the test method holds the
// main thread (here: moves the clock while the watchdog steps), and one report comes out
// with the crash reporter's breadcrumbs.
TEST_F(ANRSupervisorTest, TheFramesFeedItAndTheTestStallIsReported) {
    Engine::RuntimeOptions options;
    options.stateDir = root_ / "state";
    options.assetsDir = root_ / "assets";
    options.headless = true;
    auto runtime = std::make_unique<Engine::Runtime>(std::move(options));
    Services::SandboxOptions sandbox;
    sandbox.supervisor.clock = clock_.Get();
    ANRSupervisor* watched = nullptr;
    sandbox.supervisor.block = [&](std::chrono::steady_clock::duration length) {
        for (std::chrono::steady_clock::duration held{}; held < length; held += 500ms) {
            clock_.Advance(0.5);
            watched->CheckNow();
        }
    };
    Services::Registry& services = Services::Registry::Install(*runtime, sandbox);
    watched = &services.Supervisor();
    ANRSupervisor::create();
    services.Crashes().Log("entered the attic");

    Engine::LogCapture log;
    for (int frame = 0; frame < 10; ++frame) {
        clock_.Advance(4);  // slow frames, but each one beats
        runtime->Step(1.0f / 60.0f);
        EXPECT_FALSE(watched->CheckNow());
    }
    ANRSupervisor::generateANROnMainThreadTEST();
    const auto reports = Reports(Dir());
    ASSERT_EQ(reports.size(), 1u);
    const std::string text = ReadAll(reports[0]);
    EXPECT_THAT(text, ::testing::HasSubstr("scene: " + runtime->ActiveScene().Name() + "\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("stalled: 5.0 s (and still stuck)"));
    EXPECT_THAT(text, ::testing::HasSubstr("entered the attic"));
    EXPECT_EQ(log.CountContaining("not responding: the main thread has been stuck"), 1);
    runtime->Step(1.0f / 60.0f);  // the main thread answers again after 6 s
    EXPECT_THAT(ReadAll(reports[0]), ::testing::HasSubstr("stalled: 6.0 s (then"));
}

// Building a scene holds the main thread in one go by design: a long load is not a stall,
// though one that never ends still is.
TEST_F(ANRSupervisorTest, ASceneLoadIsGivenLongerThanAFrame) {
    std::filesystem::create_directories(root_ / "assets" / "scenes");
    std::ofstream(root_ / "assets" / "scenes" / "Attic.json")
        << R"({"scene": "Attic", "objects": []})";
    for (const double load : {6.0, 59.0, 61.0}) {
        SCOPED_TRACE(load);
        std::filesystem::remove_all(Dir());
        Engine::RuntimeOptions options;
        options.stateDir = root_ / "state";
        options.assetsDir = root_ / "assets";
        options.headless = true;
        auto runtime = std::make_unique<Engine::Runtime>(std::move(options));
        Services::SandboxOptions sandbox;
        sandbox.supervisor = Options();
        Services::Registry& services = Services::Registry::Install(*runtime, sandbox);
        ANRSupervisor& watched = services.Supervisor();
        runtime->Step(1.0f / 60.0f);
        // The watchdog looks every half second while the scene is built.
        runtime->sceneLoadStarted.push_back([&](const std::string&) {
            for (double t = 0; t < load; t += 0.5) {
                clock_.Advance(0.5);
                watched.CheckNow();
            }
        });
        runtime->LoadSceneNow("Attic");
        watched.CheckNow();
        EXPECT_EQ(Reports(Dir()).size(), load > ANRSupervisor::kLoadStallSeconds ? 1u : 0u);
        runtime->Step(1.0f / 60.0f);
        clock_.Advance(5.5);
        EXPECT_TRUE(watched.CheckNow()) << "after the load, a stall counts from 5 s again";
    }
}

TEST_F(ANRSupervisorTest, StartAndStopTheWatchdogThread) {
    ANRSupervisor supervisor(Options());
    EXPECT_FALSE(supervisor.Watching());
    supervisor.StartWatching();
    supervisor.StartWatching();  // a second start does nothing
    EXPECT_TRUE(supervisor.Watching());
    supervisor.StopWatching();
    EXPECT_FALSE(supervisor.Watching());
}

}  // namespace
