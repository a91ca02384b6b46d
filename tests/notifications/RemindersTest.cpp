// The reminders a player gets after leaving the game, on the real notifications kit with the
// test's clock: each focus loss schedules one three hours ahead with the game's name as its
// title and one of the texts of the player's language, a focus gain cancels every pending
// one, and a reminder that comes due reaches the desktop's notification server over D-Bus
// (a private session bus with a mock notification daemon, started by the test).

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "game/GameFixture.h"
#include "notifications/AppNotification.h"
#include "notifications/NotificationController.h"
#include "notifications/ReminderKit.h"
#include "platform/core/Settings.h"
#include "services/Notifications.h"
#include "services/Registry.h"

namespace {

using namespace std::chrono_literals;
using ::testing::Each;
using ::testing::ElementsAre;

std::shared_ptr<AppNotifications> Texts(std::vector<std::string> texts) {
    auto list = std::make_shared<AppNotifications>();
    list->Notifications = std::move(texts);
    return list;
}

class RemindersTest : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scheduledId_ =
            ReminderKit::scheduled.AddListener([this](std::string title, std::string text) {
                records.push_back("scheduled " + title + ": " + text);
            });
        cancelledId_ =
            ReminderKit::cancelled.AddListener([this] { records.push_back("cancelled"); });
    }
    void TearDown() override {
        ReminderKit::scheduled.RemoveListener(scheduledId_);
        ReminderKit::cancelled.RemoveListener(cancelledId_);
        if (services) services->Shutdown();
        GameFixture::TearDown();
    }

    // The services with the test's clock; `shown` records what reaches the desktop unless
    // the test lets the kit use the real notification server.
    void StartServices(bool realServer = false) {
        Services::SandboxOptions o;
        o.stateDir = root / "state";
        o.notifications.clock = [this] { return now; };
        if (!realServer)
            o.notifications.show = [this](const Services::LocalNotification& n, std::string&) {
                shown.push_back(n.title + ": " + n.text);
                return true;
            };
        services = &Services::Registry::Install(*runtime, o);
    }
    // The ads root's part in it: the kit's object brought by the controller, and the reminder.
    AppNotification& StartReminders(std::shared_ptr<AppNotifications> texts) {
        WriteFile(
            "assets/resources/Kit.json",
            R"({"object": {"name": "ReminderKit", "components": [{"type": "ReminderKit"}]}})");
        Engine::SceneObject& root = runtime->CreateObject("TrevikAds");
        auto& controller = root.AddComponent<NotificationController>();
        controller.NotificationsPrefab = Engine::Resources::Load<Engine::Template>("Kit");
        auto& reminder = root.AddComponent<AppNotification>();
        reminder.messeges = std::move(texts);
        Frames(2);
        return reminder;
    }
    void Focus(bool gained) {
        runtime->PushEvent(Engine::FocusEvent{gained});
        Frames(1);
    }
    const std::vector<Services::LocalNotification>& Pending() {
        return services->Notifications().Pending();
    }

    std::chrono::system_clock::time_point now{
        std::chrono::sys_days{std::chrono::year{2027} / 1 / 3}};
    Services::Registry* services = nullptr;
    std::vector<std::string> records;
    std::vector<std::string> shown;

private:
    int scheduledId_ = 0, cancelledId_ = 0;
};

TEST_F(RemindersTest, EachFocusLossSchedulesOneThreeHoursAheadAndAGainCancelsThemAll) {
    StartServices();
    StartReminders(Texts({"Pella is still waiting by the closet.", "Come back."}));
    ASSERT_NE(runtime->Find("TrevikAds/ReminderKit"), nullptr) << "the controller brought the kit";
    EXPECT_THAT(records, ElementsAre("cancelled")) << "the start cancels what an earlier run left";
    records.clear();

    Focus(false);
    Focus(false);
    ASSERT_EQ(Pending().size(), 2u) << "two losses without a gain: two reminders";
    for (const auto& n : Pending()) {
        EXPECT_EQ(n.title, "Dusklore");
        EXPECT_EQ(n.due, now + 3h);
        EXPECT_EQ(n.customData, "");
        EXPECT_EQ(n.largeIcon, "");
    }
    Focus(true);
    EXPECT_TRUE(Pending().empty());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.back(), "cancelled");
}

TEST_F(RemindersTest, TheTextIsOneOfTheListOnlyOneWhenThereIsOneAndNoneWhenThereAreNone) {
    StartServices();
    const struct {
        std::vector<std::string> texts;
    } cases[] = {{{"only this one"}}, {{}}, {{"a", "b", "c"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.size());
        AppNotification& reminder = StartReminders(Texts(c.texts));
        std::set<std::string> texts;
        for (int i = 0; i < 30; ++i) {
            Focus(false);
            if (!Pending().empty()) texts.insert(Pending().back().text);
            if (!Pending().empty()) {
                EXPECT_EQ(reminder.messege, c.texts.at(reminder.index));
            }
            Focus(true);
        }
        EXPECT_EQ(texts, std::set<std::string>(c.texts.begin(), c.texts.end()))
            << "every text, and only the list's, in thirty losses";
        runtime->Destroy(runtime->Find("TrevikAds"));
        Frames(1);
    }
}

TEST_F(RemindersTest, TheTextsAreThoseOfThePlayersLanguage) {
    StartServices();
    AppNotification& reminder = StartReminders(Texts({"Pella is still waiting by the closet."}));
    reminder.translations.resize(33);
    reminder.translations[5] = Texts({"بيلا ما زالت تنتظرك عند الخزانة."});
    reminder.translations[12] = Texts({});  // a row with no texts of its own: English
    const struct {
        int row;
        const char* text;
    } cases[] = {{5, "بيلا ما زالت تنتظرك عند الخزانة."},
                 {12, "Pella is still waiting by the closet."},
                 {0, "Pella is still waiting by the closet."}};
    for (const auto& c : cases) {
        Engine::Settings::SetInt("language", c.row);
        Focus(false);
        ASSERT_FALSE(Pending().empty());
        EXPECT_EQ(Pending().back().text, c.text) << "row " << c.row;
        Focus(true);
    }
}

TEST_F(RemindersTest, BackWithinThreeHoursNothingArrivesAwayLongerOneDoes) {
    StartServices();
    StartReminders(Texts({"Pella is still waiting by the closet."}));
    Focus(false);
    now += 2h + 59min;
    Frames(1);
    Focus(true);
    now += 2h;
    Frames(1);
    EXPECT_TRUE(shown.empty()) << "cancelled before it was due";

    Focus(false);
    now += 3h + 1s;
    Frames(1);
    EXPECT_THAT(shown, ElementsAre("Dusklore: Pella is still waiting by the closet."));
}

// A private session bus that starts the mock notification daemon when the first call for
// it comes (bus activation), so the test waits for nothing: the bus prints its address once
// it listens, and the call is held until the daemon owns its name.
class NotificationServerTest : public RemindersTest {
protected:
    void SetUp() override {
        RemindersTest::SetUp();
        const std::string python =
            std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        WriteFile("bus/services/org.freedesktop.Notifications.service",
                  "[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=" + python +
                      " -m dbusmock --template notification_daemon\n");
        WriteFile(
            "bus/session.conf",
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=" +
                (root / "bus").string() + "</listen><servicedir>" +
                (root / "bus" / "services").string() +
                "</servicedir><policy context=\"default\"><allow send_destination=\"*\"/>"
                "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n");
        const std::string command =
            "dbus-daemon --config-file=" + (root / "bus" / "session.conf").string() +
            " --nofork --print-address=1 --print-pid=1";
        bus_ = popen(command.c_str(), "r");
        ASSERT_NE(bus_, nullptr);
        char line[512] = {};
        ASSERT_NE(fgets(line, sizeof line, bus_), nullptr) << "the bus starts";
        address_ = std::string(line).substr(0, std::string(line).find('\n'));
        ASSERT_NE(fgets(line, sizeof line, bus_), nullptr);
        busPid_ = std::atoi(line);
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    void TearDown() override {
        if (busPid_ > 0) kill(busPid_, SIGTERM);
        if (bus_) pclose(bus_);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        RemindersTest::TearDown();
    }
    // The calls the mock daemon received, as dbus-send prints them.
    std::string Calls() {
        std::string out;
        Services::RunCommand(
            {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
             "/org/freedesktop/Notifications", "org.freedesktop.DBus.Mock.GetCalls"},
            &out);
        return out;
    }

private:
    FILE* bus_ = nullptr;
    int busPid_ = 0;
    std::string address_;
};

TEST_F(NotificationServerTest, ADueReminderReachesTheDesktopsNotificationServer) {
    StartServices(/*realServer=*/true);
    StartReminders(Texts({"Pella is still waiting by the closet."}));
    Focus(false);
    now += 3h;
    Frames(1);
    EXPECT_TRUE(Pending().empty()) << "shown, so no longer pending";
    const std::string calls = Calls();
    EXPECT_THAT(calls, ::testing::HasSubstr("\"Notify\""));
    EXPECT_THAT(calls, ::testing::HasSubstr("string \"Dusklore\""));
    EXPECT_THAT(calls, ::testing::HasSubstr("string \"Pella is still waiting by the closet.\""));
}

}  // namespace
