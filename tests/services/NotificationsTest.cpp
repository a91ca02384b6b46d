// The notifications kit: pending notifications survive a restart (and a damaged file loses
// nothing else), due ones are shown while the game runs, and at exit they are handed to the
// user's service manager with exactly the arguments it needs; cancelling stops those timers.
// The service manager is a stub script that writes down its arguments; the clock is the
// test's.

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "services/Notifications.h"
#include "services/ServicesFixture.h"

namespace {

using namespace std::chrono_literals;
using Services::LocalNotification;
using Services::NotificationsKit;
using ::testing::ElementsAre;

// Each test builds a NotificationsKit from Options(), which ties its clock to now_, its display to
// shown_ and its pending file and commands to root_. Send() adds to the pending list and the file,
// moving now_ and calling Poll() shows what has come due, and HandOver() passes the rest to the
// timer command, whose arguments Args() reads back through this reader. A second kit built on the
// same file stands for a restart, so the tests compare what one kit left with what the next one
// finds.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

class NotificationsTest : public ServicesTest::ServicesFixture {
protected:
    // A fixed start, so that due times can be compared exactly. Time moves only when a test adds
    // to it.
    std::chrono::system_clock::time_point now_{
        std::chrono::sys_days{std::chrono::year{2027} / 1 / 3}};
    std::vector<std::string> shown_;
    std::string showError_;  // non-empty: the desktop has no server

    std::filesystem::path File() { return root_ / "state" / "notifications" / "pending.json"; }

    // A stand-in for a command: writes each argument on a line of <name>.args (a call after
    // another adds a line "--- next call ---") and exits with `status`.
    std::string Stub(const std::string& name, int status = 0, const std::string& say = "") {
        // The separator is written only if the .args file already exists, so a single call leaves
        // nothing but its arguments. An argument holding a newline would take up two lines. The
        // text in `say` goes to stderr inside single quotes, so it must not contain one itself.
        const std::filesystem::path script = root_ / name;
        // The temporary stream is closed at the end of this statement; the script has to be
        // complete and closed before the kit runs it.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "out=\"" << (root_ / (name + ".args")).string() << "\"\n"
                              << "[ -e \"$out\" ] && echo '--- next call ---' >> \"$out\"\n"
                              << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                              << (say.empty() ? "" : "echo '" + say + "' >&2\n") << "exit "
                              << status << "\n";
        // Without the execute permission the kit could not start the script.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script.string();
    }
    // Empty when the command was never called, as there is no file to read then.
    std::vector<std::string> Args(const std::string& name) {
        return Lines(root_ / (name + ".args"));
    }

    // The lambdas hold `this`, so a kit must not outlive the test. Calling this again rewrites
    // both stub scripts but leaves their .args files alone, so calls made before a restart stay on
    // record.
    NotificationsKit::Options Options() {
        NotificationsKit::Options o;
        o.pendingFile = File();
        o.clock = [this] { return now_; };
        // A set showError_ makes every attempt fail with that text, and nothing reaches shown_.
        o.show = [this](const LocalNotification& n, std::string& error) {
            if (!showError_.empty()) {
                error = showError_;
                return false;
            }
            shown_.push_back(n.title + ": " + n.text);
            return true;
        };
        o.timerCommand = Stub("systemd-run");
        o.stopCommand = Stub("systemctl");
        return o;
    }
};

TEST_F(NotificationsTest, ADueNotificationIsShownOnceAndNotBefore) {
    NotificationsKit kit(Options());
    // True cancels whatever is pending, so this has to come before Send().
    kit.Initialize(true);
    kit.Send("Dusklore", "The doll is waiting.", 3h);
    // One second short of the three hours. The second added below lands exactly on the due time,
    // which already counts as due.
    now_ += 3h - 1s;
    kit.Poll();
    EXPECT_TRUE(shown_.empty());
    now_ += 1s;
    kit.Poll();
    // The second poll would show it twice if the first had not taken it off the list.
    kit.Poll();
    EXPECT_THAT(shown_, ElementsAre("Dusklore: The doll is waiting."));
    EXPECT_TRUE(kit.Pending().empty());
    EXPECT_TRUE(NotificationsKit(Options()).Pending().empty()) << "gone from the file too";
}

TEST_F(NotificationsTest, WithoutANotificationServerOneLineAndNothingElse) {
    showError_ = "The name org.freedesktop.Notifications was not provided";
    Engine::LogCapture log;
    NotificationsKit kit(Options());
    kit.Send("Dusklore", "one", 1min);
    kit.Send("Dusklore", "two", 2min);
    // Both are overdue by now, so two attempts fail in one poll, yet only one warning may be
    // logged. What could not be shown is dropped, not kept for another try.
    now_ += 5min;
    kit.Poll();
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("no desktop notification server (" + showError_ + ")"));
    EXPECT_TRUE(kit.Pending().empty());
}

TEST_F(NotificationsTest, PendingNotificationsSurviveARestart) {
    std::string id;
    {
        NotificationsKit kit(Options());
        // The quotes, the newline and the JSON inside a string would break the file if they were
        // not escaped. The empty argument is the small icon, which falls back to the game's own.
        id = kit.Send("Dusklore", "Line \"one\"\nand two", 3h, "", "big.png", "{\"k\":1}");
    }
    NotificationsKit again(Options());
    ASSERT_EQ(again.Pending().size(), 1u);
    const LocalNotification& n = again.Pending()[0];
    EXPECT_EQ(n.id, id);
    EXPECT_EQ(n.title, "Dusklore");
    EXPECT_EQ(n.text, "Line \"one\"\nand two");
    EXPECT_EQ(n.smallIcon, "dusklore") << "no icon given: the game's";
    EXPECT_EQ(n.largeIcon, "big.png");
    EXPECT_EQ(n.customData, "{\"k\":1}");
    // The due time is kept as a moment, not as a remaining delay, so a restart does not put it
    // off.
    EXPECT_EQ(n.due, now_ + 3h);
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
}

TEST_F(NotificationsTest, ADamagedPendingFileIsSetAsideAndNothingIsPending) {
    // In order: cut short, not an object at the top, a due time that is text, and an entry without
    // an id. One bad entry is enough for the whole file to be set aside.
    for (const std::string& damaged :
         {std::string("{\"notifications\": [{\"id\": \"1\", \"title\""), std::string("[]"),
          std::string("{\"notifications\": [{\"id\": \"1\", \"due\": \"soon\"}]}"),
          std::string("{\"notifications\": [{\"title\": \"no id\", \"due\": 1}]}"),
          // Past what the clock holds (2262): read as it stood, the date overflowed.
          std::string("{\"notifications\": [{\"id\": \"1\", \"due\": 9999999999999999}]}")}) {
        SCOPED_TRACE(damaged);
        std::filesystem::create_directories(File().parent_path());
        std::ofstream(File()) << damaged;
        Engine::LogCapture log;
        NotificationsKit kit(Options());
        EXPECT_TRUE(kit.Pending().empty());
        EXPECT_EQ(log.CountContaining("is damaged"), 1);
        // The damaged text must be kept as it was. Lines() splits at newlines, so only the first
        // line is compared; where there is no newline, find() gives npos and substr() takes the
        // whole text.
        EXPECT_EQ(Lines(File().string() + ".damaged").front(),
                  damaged.substr(0, damaged.find('\n')));
        kit.Send("Dusklore", "after", 1h);
        EXPECT_EQ(NotificationsKit(Options()).Pending().size(), 1u) << "a fresh file is written";
        std::filesystem::remove(File());
    }
}

TEST_F(NotificationsTest, AtExitEachPendingOneGoesToAUserTimerAndCancelStopsIt) {
    std::string id;
    {
        NotificationsKit kit(Options());
        // The leading dash could be taken for an option, and the rest would mean something to a
        // shell. Both must arrive as plain text in one argument.
        id = kit.Send("Dusklore", "-the doll's text; $(rm -rf ~)", 3h);
        // The timer gets what is left at the handover, not the original delay: 10800 - 600 = 10200
        // seconds.
        now_ += 10min;
        kit.HandOver();
    }
    const std::string unit = "dusklore-notification-" + id;
    // The first "--" ends the options of systemd-run, the second those of notify-send, so the text
    // with its leading dash is read as text.
    EXPECT_THAT(Args("systemd-run"),
                ElementsAre("--user", "--collect", "--unit=" + unit, "--on-active=10200s",
                            "--timer-property=AccuracySec=1s", "--description=Dusklore reminder",
                            "--", "notify-send", "--app-name=Dusklore", "--icon=dusklore", "--",
                            "Dusklore", "-the doll's text; $(rm -rf ~)"));

    NotificationsKit next(Options());
    ASSERT_EQ(next.Pending().size(), 1u);
    EXPECT_EQ(next.Pending()[0].timerUnit, unit) << "remembered across the restart";
    // Ten minutes past the due time, so only the remembered timer unit keeps Poll() from showing
    // it.
    now_ += 3h;
    next.Poll();
    EXPECT_TRUE(shown_.empty()) << "the timer shows it, not the game as well";
}

TEST_F(NotificationsTest, CancelPendingStopsTheUserTimersAndForgetsEverything) {
    std::string handed;
    {
        NotificationsKit kit(Options());
        handed = kit.Send("Dusklore", "handed over", 3h);
        kit.HandOver();
    }
    NotificationsKit next(Options());
    // Sent by the new kit and never handed over, so it has no timer to stop. Initialize(true) must
    // forget it all the same.
    next.Send("Dusklore", "still in the game", 1h);
    next.Initialize(true);
    EXPECT_THAT(Args("systemctl"),
                ElementsAre("--user", "stop", "dusklore-notification-" + handed + ".timer"))
        << "one stop, for the one with a timer";
    EXPECT_TRUE(next.Pending().empty());
    EXPECT_TRUE(NotificationsKit(Options()).Pending().empty());
    // Past both due times, so anything still held would show now.
    now_ += 4h;
    next.Poll();
    EXPECT_TRUE(shown_.empty());
}

TEST_F(NotificationsTest, CancelStopsOnlyTheKitsOwnTimers) {
    // A pending file edited by hand (or damaged) may name any of the user's timers.
    std::filesystem::create_directories(File().parent_path());
    // The first entry's timer does not carry the kit's name prefix, the second one's does. Both
    // entries are forgotten, but a stop goes out only for the second.
    std::ofstream(File()) << R"({"notifications": [
        {"id": "1", "title": "a", "text": "b", "due": 1, "timer": "backup"},
        {"id": "2", "title": "a", "text": "b", "due": 1, "timer": "dusklore-notification-2"}]})";
    NotificationsKit kit(Options());
    ASSERT_EQ(kit.Pending().size(), 2u);
    kit.Initialize(true);
    // This also proves a single call, since another would have added a separator line.
    EXPECT_THAT(Args("systemctl"), ElementsAre("--user", "stop", "dusklore-notification-2.timer"));
    EXPECT_TRUE(kit.Pending().empty());
}

TEST_F(NotificationsTest, WithoutAUserServiceManagerTheLogSaysSoAndTheyStayPending) {
    NotificationsKit::Options o = Options();
    // Replaces the succeeding stub that Options() has just written under the same name.
    o.timerCommand = Stub("systemd-run", 1, "Failed to connect to bus: No medium found");
    Engine::LogCapture log;
    {
        NotificationsKit kit(o);
        kit.Send("Dusklore", "one", 3h);
        kit.Send("Dusklore", "two", 3h);
        kit.HandOver();
    }
    EXPECT_EQ(log.CountContaining("no user service manager"), 1);
    EXPECT_TRUE(log.Contains("Failed to connect to bus: No medium found"));
    EXPECT_THAT(Args("systemd-run"), ::testing::Not(::testing::Contains("--- next call ---")))
        << "the second is not tried once the first failed";
    // Built from `o` again: a new Options() would put the succeeding stub back.
    NotificationsKit next(o);
    ASSERT_EQ(next.Pending().size(), 2u);
    // With no timer recorded, showing them stays with the game, and the poll below does so once
    // they are due.
    EXPECT_TRUE(next.Pending()[0].timerUnit.empty());
    now_ += 3h;
    next.Poll();
    EXPECT_THAT(shown_, ElementsAre("Dusklore: one", "Dusklore: two"));
}

TEST_F(NotificationsTest, AMissingServiceManagerCommandIsReportedTheSameWay) {
    NotificationsKit::Options o = Options();
    // Here the command cannot be started at all, unlike the stub above, which runs and exits with
    // 1. Both must end in the same log line and leave the notification without a timer.
    o.timerCommand = (root_ / "no-such-command").string();
    Engine::LogCapture log;
    NotificationsKit kit(o);
    kit.Send("Dusklore", "one", 3h);
    kit.HandOver();
    EXPECT_EQ(log.CountContaining("no user service manager"), 1);
    EXPECT_TRUE(kit.Pending()[0].timerUnit.empty());
}

}  // namespace
