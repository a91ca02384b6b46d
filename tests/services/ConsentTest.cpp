// The consent library: who is asked, what is remembered and for how long, and what happens
// without a connection.

#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "services/SandboxConsent.h"
#include "services/ServicesFixture.h"

namespace ServicesTest {
namespace {

using Services::ConsentChoice;
using Services::ConsentStatus;
using namespace std::chrono;

// Each test starts the registry with a region or connection setting, calls Update() to settle the
// consent status, then Form() to let the configured headless answer be given, and checks what is
// allowed afterwards. Form() relies on the status that Update() brings, so the order matters. An
// answer is kept in the file named by StoredFile(), which is why a second Start() within a test
// acts as the next run of the game. Both helpers step frames until their callback has had time to
// come, and note it in the journal.
class ConsentTest : public ServicesFixture {
protected:
    // Runs an information update; returns its error text (empty: none).
    std::string Update() {
        // The outer optional tells whether the callback came at all, the inner one whether it
        // brought an error.
        std::optional<std::optional<Services::ServiceError>> answer;
        Registry().Consent().RequestInfoUpdate({}, [&](const auto& e) {
            journal.Note("updated");
            answer = e;
        });
        Run(1);
        EXPECT_TRUE(answer) << "the update never answered";
        // An update that never answered also returns "", so it is the expectation above that
        // reports that case.
        return answer && *answer ? (*answer)->message : "";
    }
    // Asks for the form, lets the headless answer come, returns whether a form was shown.
    bool Form() {
        bool dismissed = false, shown = false;
        // The callback comes even when no form is needed; it means that the matter is closed, not
        // that a form was seen.
        Registry().Consent().LoadAndShowFormIfRequired([&](const auto&) {
            journal.Note("dismissed");
            dismissed = true;
        });
        // Waits at most 2.5 seconds, in steps of half a second. The screen is looked at after each
        // step, because the form is gone again once it has been answered and could not be found
        // afterwards.
        for (int i = 0; i < 5 && !dismissed; ++i) {
            Run(0.5f);
            shown =
                shown || Registry().Screens().Current().kind == Services::ScreenKind::ConsentForm;
        }
        EXPECT_TRUE(dismissed);
        return shown;
    }
    std::filesystem::path StoredFile() { return root_ / "state" / "consent.json"; }
    Journal journal;
};

TEST_F(ConsentTest, OutsideTheEeaNoFormIsShownAndAdsMayBeRequested) {
    Start();
    EXPECT_FALSE(Registry().Consent().CanRequestAds()) << "not before an update";
    EXPECT_EQ(Update(), "");
    EXPECT_EQ(Registry().Consent().Status(), ConsentStatus::NotRequired);
    EXPECT_TRUE(Registry().Consent().CanRequestAds());
    EXPECT_FALSE(Form());
    // Without a question there is no answer to keep, so no file may appear.
    EXPECT_FALSE(std::filesystem::exists(StoredFile()));
    EXPECT_FALSE(journal.AnyOnMainThread());
}

// One headless answer and the state expected after it. The answer also becomes the test's name, so
// it may hold only letters, digits and underscores.
struct Answer {
    const char* answer;
    bool canRequestAds;
    ConsentStatus status;
    ConsentChoice choice;
};
// GoogleTest finds this through the type's namespace and prints the answer in place of the raw
// bytes.
void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.answer;
}

// Adds the parameter to the shared helpers in a class of its own, so that the plain tests can go
// on using ConsentTest without one.
class ConsentAnswerTest : public ConsentTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(ConsentAnswerTest, InTheEeaTheFormAsksAndTheAnswerIsKept) {
    // The parameter is spliced in between two raw strings: "decline" gives "headlessAnswer":
    // "decline".
    StartWith(std::string(R"({"device": {"internet": true}, "consent": {"region": "EEA",
        "headlessAnswer": ")") +
              GetParam().answer + R"("}})");
    EXPECT_EQ(Update(), "");
    EXPECT_EQ(Registry().Consent().Status(), ConsentStatus::Required);
    EXPECT_FALSE(Registry().Consent().CanRequestAds());
    EXPECT_TRUE(Form());
    EXPECT_EQ(Registry().Consent().CanRequestAds(), GetParam().canRequestAds);
    EXPECT_EQ(Registry().Consent().Status(), GetParam().status);
    EXPECT_EQ(Registry().Consent().Choice(), GetParam().choice);
    // A file exists exactly when a choice was made; dismissing leaves the choice at None and
    // writes nothing.
    EXPECT_EQ(std::filesystem::exists(StoredFile()), GetParam().choice != ConsentChoice::None);
    EXPECT_FALSE(std::filesystem::exists(StoredFile().string() + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConsentAnswerTest,
    ::testing::Values(Answer{"consent", true, ConsentStatus::Obtained, ConsentChoice::Consented},
                      // Declining still lets ads be requested: they are just not personalised.
                      Answer{"decline", true, ConsentStatus::Obtained, ConsentChoice::Declined},
                      Answer{"dismiss", false, ConsentStatus::Required, ConsentChoice::None}),
    [](const auto& info) { return std::string(info.param.answer); });

TEST_F(ConsentTest, StoredConsentAllowsAdsFromTheStartAndIsNotAskedAgain) {
    Start(Fixture("consent-required.json"));
    Update();
    ASSERT_TRUE(Form());
    // The next start of the game.
    Start(Fixture("consent-required.json"));
    EXPECT_TRUE(Registry().Consent().CanRequestAds()) << "stored consent counts before an update";
    EXPECT_EQ(Update(), "");
    EXPECT_EQ(Registry().Consent().Status(), ConsentStatus::Obtained);
    EXPECT_FALSE(Form());
    EXPECT_EQ(Registry().Consent().Choice(), ConsentChoice::Consented);
}

TEST_F(ConsentTest, TheAnswerIsAskedAgainThirteenMonthsLater) {
    // The hour matters: the answer runs out at the same time of day, as the cases at 9 and 10
    // o'clock below show.
    const system_clock::time_point answered = sys_days{2026y / March / 31d} + 10h;
    Start(Fixture("consent-required.json"));
    // Set before the form is answered, so that the stored date is this one and not the real time.
    Registry().SetWallClock([&] { return answered; });
    Update();
    ASSERT_TRUE(Form());
    auto stored = Services::ReadStoredConsent(StoredFile());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->date, answered);

    // A moment at which the game is started again, and whether the stored answer still counts
    // then.
    struct Case {
        system_clock::time_point now;
        bool valid;
    };
    // 13 months after 31 March is 30 April of the next year (the month has no 31st).
    const Case cases[] = {
        {sys_days{2027y / April / 29d} + 23h, true},
        {sys_days{2027y / April / 30d} + 9h, true},
        {sys_days{2027y / April / 30d} + 10h, false},
        {sys_days{2028y / January / 1d}, false},
    };
    // Form() is not called in this loop, so all four cases judge the same stored answer.
    for (const Case& c : cases) {
        Start(Fixture("consent-required.json"));
        Registry().SetWallClock([&] { return c.now; });
        // Asked before the update, so that only the stored answer and the clock can decide. The
        // end is exclusive: at 9:00 on 30 April the answer holds, at 10:00 it no longer does.
        EXPECT_EQ(Registry().Consent().CanRequestAds(), c.valid);
        Update();
        EXPECT_EQ(Registry().Consent().Status(),
                  c.valid ? ConsentStatus::Obtained : ConsentStatus::Required);
    }
}

TEST_F(ConsentTest, OfflineTheUpdateFailsAndOnlyStoredConsentAllowsAds) {
    Start(Fixture("offline.json"));
    EXPECT_THAT(Update(), ::testing::HasSubstr("no internet connection"));
    EXPECT_FALSE(Registry().Consent().CanRequestAds());

    // Written directly, since offline there is no successful update to lead to a form. Dated now,
    // it is far from running out.
    Services::WriteStoredConsent(StoredFile(), {ConsentChoice::Consented, system_clock::now()});
    Start(Fixture("offline.json"));
    EXPECT_THAT(Update(), ::testing::HasSubstr("no internet connection"));
    EXPECT_TRUE(Registry().Consent().CanRequestAds());
}

TEST_F(ConsentTest, ADamagedStoredAnswerIsAskedAgain) {
    // Cut short; a time far past what the clock holds (read as it stood, it wrapped round to
    // some date the answer might still count on); a time too large for a signed number.
    for (const char* damaged :
         {"{\"choice\": \"consent\", \"ti", "{\"choice\": \"consent\", \"time\": 99999999999999}",
          "{\"choice\": \"consent\", \"time\": 18446744073709551615}"}) {
        SCOPED_TRACE(damaged);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the start reads it. It also replaces the good answer that the round before stored
        // through the form.
        std::ofstream(StoredFile()) << damaged;
        // Created before the start, so that a warning given while loading is caught too.
        Engine::LogCapture log;
        Start(Fixture("consent-required.json"));
        EXPECT_FALSE(Registry().Consent().CanRequestAds());
        EXPECT_TRUE(log.Contains("damaged"));
        Update();
        EXPECT_TRUE(Form());
    }
}

TEST_F(ConsentTest, ResetForgetsTheAnswer) {
    Start(Fixture("consent-required.json"));
    Update();
    ASSERT_TRUE(Form());
    Registry().Consent().Reset();
    EXPECT_FALSE(Registry().Consent().CanRequestAds());
    EXPECT_FALSE(std::filesystem::exists(StoredFile()));
    // A fresh update must find the question open again, not bring the old answer back.
    Update();
    EXPECT_EQ(Registry().Consent().Status(), ConsentStatus::Required);
}

TEST(BareRuntimeTest, WithoutAStateFolderNothingIsWrittenAnywhere) {
    // A runtime made with no folders at all, as many tests make one.
    const auto before = std::filesystem::current_path();
    auto runtime = std::make_unique<Engine::Runtime>();
    auto& services = Services::Registry::Install(*runtime, {});
    services.Analytics().LogEvent("Main_Menu");
    // Empty callbacks are passed here and below, so this also covers callers that do not want an
    // answer.
    services.Consent().RequestInfoUpdate({}, {});
    runtime->Simulate(1);
    services.Settle();
    services.Consent().ShowPrivacyOptionsForm({});
    runtime->Simulate(2);
    services.Shutdown();
    EXPECT_EQ(services.StateDir(), std::filesystem::path());
    // With an empty state folder, a path such as StateDir() / "consent.json" is relative and would
    // land in the working directory. That is why these names are looked for there.
    EXPECT_FALSE(std::filesystem::exists(before / "consent.json"));
    EXPECT_FALSE(std::filesystem::exists(before / "analytics"));
    EXPECT_FALSE(std::filesystem::exists(before / "crashes"));
}

}  // namespace
}  // namespace ServicesTest
