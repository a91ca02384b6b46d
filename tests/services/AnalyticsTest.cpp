// Analytics, dependency check and messaging: the event sink's batches, its cap and its flags;
// what arrives off the main thread.

#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "services/ServicesFixture.h"

namespace ServicesTest {
namespace {

using nlohmann::json;

// These tests start the service registry, log events or subscribe callbacks, step time with Run()
// and then check what came out. Events are judged by the file alone: Events() names it and Lines()
// parses it back, one JSON object to a line. A test must therefore cause a write, by letting a
// minute pass, by Flush() or by Shutdown(), before it reads. Callbacks write into the shared
// journal, which also knows whether a note was made on the main thread.
class AnalyticsTest : public ServicesFixture {
protected:
    std::filesystem::path Events() { return root_ / "state" / "analytics" / "events.jsonl"; }
    // A missing file gives an empty list, because getline fails at once on a stream that did not
    // open. A line that is not whole JSON makes parse throw, which fails the test.
    std::vector<json> Lines() {
        std::vector<json> lines;
        std::ifstream in(Events());
        for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
        return lines;
    }
    Journal journal;
};

TEST_F(AnalyticsTest, EventsAreWrittenInBatchesAtMostEveryMinuteAndAtExit) {
    Start();
    auto& analytics = Registry().Analytics();
    analytics.LogEvent("Main_Menu");
    analytics.LogEvent("Session_1");
    Run(30);
    EXPECT_FALSE(std::filesystem::exists(Events())) << "written before the minute was up";
    // 30 + 31 makes 61 seconds since the start, just past the minute.
    Run(31);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "Main_Menu");
    EXPECT_EQ(lines[1]["name"], "Session_1");
    EXPECT_EQ(lines[0]["session"], lines[1]["session"]);
    EXPECT_TRUE(lines[0]["time"].is_number_integer());
    EXPECT_FALSE(lines[0].contains("rejected"));

    // No frames are stepped after this event, so only the shutdown can write it. The count of
    // three also shows that the earlier batch stays in the file.
    analytics.LogEvent("Gallery");
    Registry().Shutdown();  // the exit writes what waits
    lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["name"], "Gallery");
}

TEST_F(AnalyticsTest, EachRunHasItsOwnSession) {
    Start();
    Registry().Analytics().LogEvent("Session_1");
    Registry().Shutdown();
    // The second start uses the same state folder, so its line has to land behind the first run's
    // for the two to be compared.
    Start(Fixture("consent-required.json"), 2);
    Registry().Analytics().LogEvent("Session_2");
    Registry().Shutdown();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0]["session"], lines[1]["session"]);
}

TEST_F(AnalyticsTest, TheFileStaysUnderFiveMegabytesDroppingTheOldestLines) {
    // An ofstream does not create folders; without this the old file would silently not be
    // written.
    std::filesystem::create_directories(Events().parent_path());
    {
        std::ofstream old(Events());
        const std::string line = R"({"name":"Old","session":"s","time":0})";
        // A line is 37 characters and its newline, so the loop stops after 137971 lines at 5242898
        // bytes, 18 above the cap of 5242880. The file is thus already too long when the service
        // starts.
        for (size_t size = 0; size < 5 * 1024 * 1024; size += line.size() + 1) old << line << '\n';
    }
    Start();
    Registry().Analytics().LogEvent("Newest");
    Registry().Analytics().Flush();
    EXPECT_LE(std::filesystem::file_size(Events()), 5u * 1024 * 1024);
    auto lines = Lines();
    // Well over two thirds of the old lines must survive, so trimming may not simply empty the
    // file.
    ASSERT_GT(lines.size(), 100000u);
    EXPECT_EQ(lines.back()["name"], "Newest");
    EXPECT_EQ(lines.front()["name"], "Old");
}

// The problem is matched as a part of the recorded "rejected" text. It must not be null, since its
// first character is read to tell the two kinds of case apart.
struct Name {
    const char* name;
    const char* problem;  // empty: a real service takes it
};

TEST_F(AnalyticsTest, NamesARealServiceWouldRejectAreRecordedButFlagged) {
    // 40 and 41 characters lie on either side of the limit. The table below keeps pointers into
    // both strings, so they must outlive it.
    const std::string longest(40, 'a');
    const std::string tooLong(41, 'a');
    const Name names[] = {
        {"Filter_Selected_2", ""},
        {longest.c_str(), ""},
        {"", "empty"},
        {tooLong.c_str(), "longer than 40 characters"},
        {"_50PercentAds", "does not start with a letter"},
        {"3_Open_the_door", "does not start with a letter"},
        {"aurora_banner", "reserved prefix"},
        {"Where is it?", "holds a character"},
    };
    Start();
    for (const Name& n : names) Registry().Analytics().LogEvent(n.name);
    Registry().Analytics().Flush();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), std::size(names));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["name"], names[i].name);
        // An empty substring matches any text, so accepted names need their own check that the key
        // is absent. For the others, value() turns a missing key into "", which then fails the
        // match.
        if (*names[i].problem)
            EXPECT_THAT(lines[i].value("rejected", ""), ::testing::HasSubstr(names[i].problem))
                << names[i].name;
        else
            EXPECT_FALSE(lines[i].contains("rejected")) << names[i].name;
    }
}

TEST_F(AnalyticsTest, TheDependencyCheckAnswersLaterOffTheMainThread) {
    StartWith(
        R"({"analytics": {"dependencyStatus": "UnavailableUpdating", "dependencyDelay": 0.5}})");
    std::optional<Services::DependencyStatus> status;
    Registry().App().CheckAndFixDependencies([&](Services::DependencyStatus s) {
        journal.Note("checked");
        status = s;
    });
    Registry().App().SetLogLevel(Services::ServiceLogLevel::Debug);
    EXPECT_FALSE(status) << "the check is asynchronous";
    // One second is enough for the configured delay of 0.5.
    Run(1);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, Services::DependencyStatus::UnavailableUpdating);
    EXPECT_STREQ(Services::DependencyStatusName(*status), "UnavailableUpdating");
    EXPECT_EQ(Registry().App().DefaultAppName(), "");
    EXPECT_EQ(Registry().App().LogLevel(), Services::ServiceLogLevel::Debug);
    EXPECT_FALSE(journal.AnyOnMainThread());
}

TEST_F(AnalyticsTest, MessagingDeliversTheTokenAndTheConfiguredMessages) {
    StartWith(R"({"messaging": {"token": "tok-1", "messages": [
        {"delay": 2, "from": "sender-a", "id": "m1", "data": {"k": "v"}},
        {"delay": 4, "from": "sender-b"}]}})");
    auto& messaging = Registry().Messaging();
    messaging.SubscribeTokenReceived([&](const std::string& t) { journal.Note("token " + t); });
    const auto id = messaging.SubscribeMessageReceived(
        [&](const Services::Message& m) { journal.Note("from " + m.from); });
    Run(3);
    EXPECT_THAT(journal.Entries(), ::testing::ElementsAre("token tok-1", "from sender-a"));
    // The first Run(3) passes the message at 2 but not the one at 4. The next ends at 6, so an
    // unchanged journal shows that unsubscribing worked, not that the message was still to come.
    messaging.Unsubscribe(id);
    Run(3);
    EXPECT_THAT(journal.Entries(), ::testing::ElementsAre("token tok-1", "from sender-a"));
    EXPECT_FALSE(journal.AnyOnMainThread());
}

}  // namespace
}  // namespace ServicesTest
