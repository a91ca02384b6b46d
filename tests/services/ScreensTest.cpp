// The sandbox screens: what they show, and how a player answers them with the mouse, a
// finger, the keyboard or a gamepad (and how the autoplay presses them).

#include <gmock/gmock.h>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "services/SandboxPreview.h"
#include "services/ServicesFixture.h"

namespace ServicesTest {
namespace {

using Services::ConsentChoice;
using Services::ScreenKind;

// Nobody answers by themselves here: the player does.
constexpr const char* kPlayerAnswers = R"({"device": {"internet": true},
    "consent": {"region": "EEA", "headlessAnswerDelay": 600},
    "networks": {"all": {"initDelay": 0.1, "formats": {"all": {"loadDelay": 0.2}}}},
    "screens": {"headlessShowSeconds": 600, "rewardCountdown": 5}})";

// The input helpers only push events; a test calls Run afterwards to step the frames that act on
// them, and then looks at the result. The headless waits of 600 seconds are far longer than any
// run here, so a screen goes away only when a test answers it.
class ScreensTest : public ServicesFixture {
protected:
    // The order matters: the base makes the folder that StartWith writes into, and Start reads
    // withUi_ to add the input layer and the UI before the services are installed.
    void SetUp() override {
        ServicesFixture::SetUp();
        withUi_ = true;
        StartWith(kPlayerAnswers);
    }
    Services::ScreenButton Button(const std::string& name) {
        for (const auto& b : Registry().Screens().Current().buttons)
            if (b.name == name) return b;
        // Googletest's fatal assertions need a function returning void, so a missing button is
        // recorded as a failure and the caller goes on with an empty one.
        ADD_FAILURE() << "no button " << name;
        return {};
    }
    // Opens the consent form; the answer lands in `choice`.
    void OpenForm() {
        Registry().Consent().RequestInfoUpdate({}, {});
        Run(1);
        // The callback only sets `dismissed`; what the player chose is read from
        // Consent().Choice(). The info update gets a second to finish before the form is asked
        // for.
        Registry().Consent().LoadAndShowFormIfRequired([this](const auto&) { dismissed = true; });
        Run(0.1f);
        // A failure here leaves OpenForm only, not the test that called it.
        ASSERT_EQ(Registry().Screens().Current().kind, ScreenKind::ConsentForm);
    }
    // Aims at the centre of the button's reported rectangle, so the tests follow the layout. Press
    // and release are pushed with no frame stepped between them.
    void Click(const std::string& name) {
        const Engine::Vec2 at = Button(name).rect.Center();
        Runtime().PushEvent(Engine::PointerButtonEvent{0, true, at.x, at.y});
        Runtime().PushEvent(Engine::PointerButtonEvent{0, false, at.x, at.y});
    }
    // Both events carry the same 7, which makes them one finger's touch.
    void Touch(const std::string& name) {
        const Engine::Vec2 at = Button(name).rect.Center();
        Runtime().PushEvent(Engine::TouchEvent{7, Engine::TouchEvent::Phase::Began, at.x, at.y});
        Runtime().PushEvent(Engine::TouchEvent{7, Engine::TouchEvent::Phase::Ended, at.x, at.y});
    }
    // Names no button: which one is pressed depends on the selection the screen holds at that
    // moment.
    void Key(Engine::KeyCode key) {
        Runtime().PushEvent(Engine::KeyEvent{key, true});
        Runtime().PushEvent(Engine::KeyEvent{key, false});
    }
    void Pad(Engine::GamepadButton button) {
        Runtime().PushEvent(Engine::GamepadButtonEvent{button, true});
        Runtime().PushEvent(Engine::GamepadButtonEvent{button, false});
    }
    // Nothing sets this back to false, so in a test that opens the form twice it tells about the
    // first time only.
    bool dismissed = false;
};

TEST_F(ScreensTest, TheConsentFormIsLabelledAndHasItsThreeButtons) {
    OpenForm();
    Services::ScreenInfo info = Registry().Screens().Current();
    EXPECT_THAT(info.title, ::testing::HasSubstr("Sandbox consent form"));
    ASSERT_EQ(info.buttons.size(), 3u);
    for (const auto& b : info.buttons) {
        // A lower bound on the size, so that a button collapsed by a layout change is noticed.
        EXPECT_GT(b.rect.width, 40) << b.name;
        EXPECT_GT(b.rect.height, 20) << b.name;
    }
    EXPECT_NE(Runtime().Find("SandboxScreens"), nullptr);
}

// `answer` is a plain function pointer, so the lambdas in the list cannot capture and get the
// fixture as their argument. `allowsAds` is stated separately because it does not mean consent:
// declining still allows ads, while dismissing leaves no choice and no ads.
struct Way {
    const char* name;
    void (*answer)(ScreensTest&);
    ConsentChoice choice;
    bool allowsAds;
};
// Googletest finds this by its name and argument type and uses it to print the parameter.
void PrintTo(const Way& w, std::ostream* os) {
    *os << w.name;
}

// The helpers are protected in ScreensTest. The using-declarations make them public here, so that
// the lambdas outside the class can call them.
class AnswerTest : public ScreensTest, public ::testing::WithParamInterface<Way> {
public:
    using ScreensTest::Click;
    using ScreensTest::Key;
    using ScreensTest::Pad;
    using ScreensTest::Touch;
};

TEST_P(AnswerTest, EveryDeviceAnswersTheConsentForm) {
    OpenForm();
    GetParam().answer(*this);
    Run(0.2f);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(Registry().Screens().Current().kind, ScreenKind::None);
    EXPECT_EQ(Registry().Consent().Choice(), GetParam().choice);
    EXPECT_EQ(Registry().Consent().CanRequestAds(), GetParam().allowsAds);
    // The screen stops being the current one first; its scene object is looked for a few frames
    // later.
    Run(0.1f);
    EXPECT_FALSE(Runtime().Find("SandboxScreens/SandboxConsentForm"));
}

using Engine::GamepadButton;
using Engine::KeyCode;

// The casts hold because the test passes itself, which is an AnswerTest. Each way's name becomes
// part of the test's name, so it must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, AnswerTest,
    ::testing::Values(
        Way{"mouse_declines", [](ScreensTest& t) { static_cast<AnswerTest&>(t).Click("Decline"); },
            ConsentChoice::Declined, true},
        Way{"finger_consents", [](ScreensTest& t) { static_cast<AnswerTest&>(t).Touch("Consent"); },
            ConsentChoice::Consented, true},
        Way{"return_presses_the_first",
            [](ScreensTest& t) { static_cast<AnswerTest&>(t).Key(KeyCode::Return); },
            ConsentChoice::Consented, true},
        Way{"arrow_then_return",
            [](ScreensTest& t) {
                // Return alone presses Consent, as the case above shows, so reaching Decline
                // proves that the arrow moved the selection by one button.
                static_cast<AnswerTest&>(t).Key(KeyCode::RightArrow);
                static_cast<AnswerTest&>(t).Key(KeyCode::Return);
            },
            ConsentChoice::Declined, true},
        Way{"escape_dismisses",
            [](ScreensTest& t) { static_cast<AnswerTest&>(t).Key(KeyCode::Escape); },
            ConsentChoice::None, false},
        Way{"pad_south_consents",
            [](ScreensTest& t) { static_cast<AnswerTest&>(t).Pad(GamepadButton::South); },
            ConsentChoice::Consented, true},
        Way{"pad_east_dismisses",
            [](ScreensTest& t) { static_cast<AnswerTest&>(t).Pad(GamepadButton::East); },
            ConsentChoice::None, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, AFullScreenAdClosesByItsButtonAndTheRewardWaitsForTheCountdown) {
    Services::AdNetwork& aurora = Registry().Network(Services::NetworkId::Aurora);
    aurora.Initialize("", {});
    // Longer than the initDelay of 0.1 s; the run after the loads likewise outlasts their
    // loadDelay of 0.2 s.
    Run(0.5f);
    std::vector<std::shared_ptr<Services::FullScreenAd>> ads;
    for (int i = 0; i < 2; ++i)
        aurora.Load(Services::AdFormat::Rewarded, "r", [&](const auto& r) { ads.push_back(r.ad); });
    Run(0.5f);
    ASSERT_EQ(ads.size(), 2u);
    // Atomic because the services' worker may call the listener while the test's thread owns the
    // counters.
    std::atomic<int> rewards{0}, closes{0};
    Services::FullScreenAdListener l;
    l.rewardEarned = [&](const Services::Reward&) { ++rewards; };
    l.closed = [&] { ++closes; };

    // Closed by a mouse click after the countdown: earned.
    ads[0]->SetListener(l);
    ads[0]->Show();
    // Six seconds pass the rewardCountdown of 5, and the ad is still up because it would close by
    // itself only after 600.
    Run(6);
    Services::ScreenInfo info = Registry().Screens().Current();
    EXPECT_EQ(info.kind, ScreenKind::FullScreenAd);
    EXPECT_THAT(info.title, ::testing::HasSubstr("Aurora"));
    EXPECT_THAT(info.title, ::testing::HasSubstr("rewarded"));
    Click("Close");
    Run(0.2f);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);

    // Closed by a finger at once: nothing earned.
    ads[1]->SetListener(l);
    ads[1]->Show();
    // Half a second is well short of the countdown of 5.
    Run(0.5f);
    Touch("Close");
    Run(0.2f);
    // Both ads share the listener and its counters, so an unchanged 1 means that the second ad
    // gave no reward, while the closes go on to 2.
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(Registry().Screens().Current().kind, ScreenKind::None);
}

// A player looking around in a chapter has the mouse captured; a screen that came up then
// must still be clickable, and looking must work again once it is answered.
TEST_F(ScreensTest, TheMouseIsFreeWhileAScreenIsUpAndCapturedAgainAfter) {
    for (const bool capturedBefore : {true, false}) {
        SCOPED_TRACE(capturedBefore ? "captured before" : "free before");
        // Set before the form opens, as this is the state that has to come back afterwards.
        Engine::Input::SetCursorLock(capturedBefore);
        OpenForm();
        EXPECT_FALSE(Engine::Input::CursorLocked());
        Click("Consent");
        Run(0.2f);
        EXPECT_EQ(Registry().Screens().Current().kind, ScreenKind::None);
        // Checked both ways: a mouse that was free must not end up captured by answering a screen.
        EXPECT_EQ(Engine::Input::CursorLocked(), capturedBefore);
        // Forgets the consent given in this round; otherwise the form would not be required in the
        // next one.
        Registry().Consent().Reset();
    }
}

TEST_F(ScreensTest, TheAutoplayPressesButtonsByName) {
    OpenForm();
    // A name the screen lacks is refused without closing it, so the next press still finds the
    // form.
    EXPECT_FALSE(Registry().Screens().Press("Close")) << "the form has no close button";
    EXPECT_TRUE(Registry().Screens().Press("Consent"));
    Run(0.2f);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(Registry().Consent().Choice(), ConsentChoice::Consented);
}

TEST_F(ScreensTest, APreviewOfEveryKindComesUp) {
    // `modal` is what Current() reports. Banners leave it at None and are counted in a list of
    // their own.
    struct Case {
        const char* kind;
        ScreenKind modal;
        size_t banners;
    };
    const Case cases[] = {{"interstitial", ScreenKind::FullScreenAd, 0},
                          {"banner", ScreenKind::None, 1},
                          {"medium_rectangle", ScreenKind::None, 1},
                          {"consent", ScreenKind::ConsentForm, 0}};
    for (const Case& c : cases) {
        // A new runtime for each kind, so that a screen or banner of the previous one is not
        // counted.
        StartWith(kPlayerAnswers);
        ASSERT_EQ(Services::StartPreview(Registry(), c.kind), "");
        // Leaves room for the 0.1 s of initialising and the 0.2 s of loading set in the
        // configuration.
        Run(1);
        EXPECT_EQ(Registry().Screens().Current().kind, c.modal) << c.kind;
        EXPECT_EQ(Registry().Screens().Banners().size(), c.banners) << c.kind;
    }
    // An unknown kind is reported in the returned text.
    EXPECT_THAT(Services::StartPreview(Registry(), "native"), ::testing::HasSubstr("unknown"));
}

}  // namespace
}  // namespace ServicesTest
