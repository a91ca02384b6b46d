// The device's popups as the game uses them: the bridge's protocol (answers by index, between
// frames, to the object of the popup's name), the answer handlers, which popup outlives a
// scene load, the rating question across starts, the offline notice's loop, and the popup
// dialog answered with each device.

#include <gmock/gmock.h>

#include "../game/GameFixture.h"
#include "platform/core/AppServices.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "popups/AndroidDialog.h"
#include "popups/AndroidMessage.h"
#include "popups/AndroidRateUsPopUp.h"
#include "popups/PopupView.h"
#include "popups/PreemptANRs.h"
#include "services/Registry.h"

namespace {

using TrevikAds::AndroidDialog;
using TrevikAds::AndroidMessage;
using TrevikAds::AndroidRateUsPopUp;
using TrevikAds::MessageState;
using TrevikAds::PopupView;

const char* kOnline = R"({"device": {"internet": true}})";

class PopupsTest : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteFile("assets/scenes/Hallway.json", R"({"scene": "Hallway", "objects": []})");
        WriteFile("assets/scenes/Cellar.json", R"({"scene": "Cellar", "objects": []})");
        PopupView::internet = true;  // as every run starts
        Listen();
    }
    void TearDown() override {
        Unlisten();
        if (services) services->Shutdown();
        GameFixture::TearDown();
    }

    void StartServices(const std::string& config = kOnline) {
        WriteFile("services.json", config);
        Services::SandboxOptions options;
        options.configFile = root / "services.json";
        options.stateDir = root / "state";
        services = &Services::Registry::Install(*runtime, options);
        runtime->LoadSceneNow("Hallway");
        answers.clear();
        services->Popups().AddAnswerObserver(
            [this](const std::string& object, const std::string& answer) {
                answers.push_back(object + " " + answer);
            });
    }
    // A new run over the same folders, as the player starting the game again.
    void Restart(const std::string& config = kOnline) {
        if (services) services->Shutdown();
        services = nullptr;
        StartRuntime();
        PopupView::internet = true;
        StartServices(config);
    }

    void Listen() {
        ids_[0] = AndroidDialog::onDialogPopupComplete.AddListener(
            [this](MessageState s) { raised.push_back(s); });
        ids_[1] = AndroidMessage::onMessagePopupComplete.AddListener(
            [this](MessageState s) { raised.push_back(s); });
        ids_[2] = AndroidRateUsPopUp::onRateUSPopupComplete.AddListener(
            [this](MessageState s) { raised.push_back(s); });
    }
    void Unlisten() {
        AndroidDialog::onDialogPopupComplete.RemoveListener(ids_[0]);
        AndroidMessage::onMessagePopupComplete.RemoveListener(ids_[1]);
        AndroidRateUsPopUp::onRateUSPopupComplete.RemoveListener(ids_[2]);
    }

    Engine::HeadlessAppServices& Device() {
        return dynamic_cast<Engine::HeadlessAppServices&>(runtime->Services());
    }
    std::vector<Services::PopupInfo> Open() { return services->Popups().Open(); }
    std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (const auto& p : Open()) out.push_back(p.title);
        return out;
    }
    PopupView& AddView() { return runtime->CreateObject("PopupView").AddComponent<PopupView>(); }

    Services::Registry* services = nullptr;
    std::vector<MessageState> raised;
    std::vector<std::string> answers;  // "OBJECT ANSWER" as the bridge delivered them

private:
    int ids_[3] = {};
};

// Each handler as the bridge calls it, with the answers a bridge can send and some it must
// not: what is raised, what is opened, and that the popup's object goes in every case.
TEST_F(PopupsTest, AnswerHandlersRaiseTheirStateOpenTheirLinkAndAlwaysCloseThePopup) {
    struct Case {
        const char* kind;
        const char* answer;
        std::vector<MessageState> raised;
        std::vector<std::string> opened;
    };
    const std::string store = "https://store.example/details?id=dusklore";
    const std::string page = "https://dusklore.example/news";
    const std::vector<Case> cases = {
        {"dialog", "0", {MessageState::YES}, {page}},
        {"dialog", "1", {MessageState::NO}, {}},
        {"dialog", "2", {}, {}},
        {"dialog", "-1", {}, {}},
        {"dialog", "70000", {}, {}},  // not a 16-bit index
        {"dialog", "yes", {}, {}},
        {"rate", "0", {MessageState::RATED}, {store}},
        {"rate", "1", {MessageState::DECLINED}, {}},
        {"rate", "3", {}, {}},
        {"message", "0", {MessageState::OK}, {}},
        {"message", "1", {MessageState::OK}, {}},
        {"message", "9", {MessageState::OK}, {}},
        {"message", "", {MessageState::OK}, {}},
    };
    StartServices();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " answer '" + c.answer + "'");
        raised.clear();
        Device().openedUrls.clear();
        PopupView::internet = false;
        Engine::SceneObject* object = nullptr;
        std::string handler;
        if (std::string(c.kind) == "dialog") {
            AndroidDialog* d = AndroidDialog::Create("News", "Read it?", "Read", "Not now");
            d->urlString = page;
            object = &d->Owner();
            handler = "OnDialogPopUpCallBack";
        } else if (std::string(c.kind) == "rate") {
            AndroidRateUsPopUp* r = AndroidRateUsPopUp::Create("Rate", "Like it?");
            r->appLink = store;
            object = &r->Owner();
            handler = "OnRatePopUpCallBack";
        } else {
            object = &AndroidMessage::Create("Offline", "Connect")->Owner();
            handler = "OnMessagePopUpCallBack";
        }
        Engine::Ref<Engine::SceneObject> ref(object);
        ASSERT_TRUE(object->SendMessage(handler, c.answer));
        Frames(1);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(Device().openedUrls, c.opened);
        EXPECT_FALSE(ref) << "the popup's object stays after its answer";
        // Only the message's answer lets the offline notice come again.
        EXPECT_EQ(PopupView::internet, std::string(c.kind) == "message");
    }
}

// The whole road: the component asks the bridge, the dialog is up with its texts in order,
// a press is delivered at the start of the next frame (not during the frame it was made in)
// to the handler on the object of the popup's name.
TEST_F(PopupsTest, APressIsDeliveredBetweenFramesToTheObjectOfThePopupsName) {
    StartServices();
    AndroidDialog::Create("Leave the house?", "The door is open.");
    ASSERT_EQ(Open().size(), 1u);
    const Services::PopupInfo shown = Open()[0];
    EXPECT_EQ(shown.method, "ShowDialogPopup");
    EXPECT_EQ(shown.objectName, "AndroidDialogPopup");
    EXPECT_EQ(shown.title, "Leave the house?");
    EXPECT_EQ(shown.message, "The door is open.");
    ASSERT_EQ(shown.buttons.size(), 2u);
    EXPECT_EQ(shown.buttons[0].caption, "Yes");
    EXPECT_EQ(shown.buttons[1].caption, "No");

    ASSERT_TRUE(services->Popups().Press(1));
    EXPECT_TRUE(Open().empty()) << "the dialog goes as it is pressed";
    EXPECT_TRUE(raised.empty()) << "the answer waits for the next frame";
    Frames(1);
    EXPECT_THAT(raised, testing::ElementsAre(MessageState::NO));
    EXPECT_THAT(answers, testing::ElementsAre("AndroidDialogPopup 1"));
    EXPECT_FALSE(services->Popups().Press(0)) << "nothing is up to press";
}

TEST_F(PopupsTest, TheMessageOutlivesASceneLoadAndTheDialogsAnswerIsLostWithItsScene) {
    StartServices();
    AndroidDialog::Create("Dialog", "Asked in the hallway");
    AndroidMessage::Create("Message", "Asked in the hallway");
    runtime->LoadSceneNow("Cellar");
    Frames(1);
    EXPECT_EQ(runtime->Find("AndroidDialogPopup"), nullptr);
    EXPECT_NE(runtime->Find("AndroidMessagePopup"), nullptr);
    // Both popups are still on screen, as the device's would be.
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Dialog", "Message"}));

    Engine::LogCapture log;
    ASSERT_TRUE(services->Popups().Press(0));  // the message, on top
    Frames(1);
    ASSERT_TRUE(services->Popups().Press(0));  // then the dialog
    Frames(1);
    EXPECT_THAT(raised, testing::ElementsAre(MessageState::OK));
    EXPECT_EQ(log.CountContaining("found no OnDialogPopUpCallBack"), 1);
    EXPECT_TRUE(Device().openedUrls.empty());
}

// First start: nothing, and "RateFirstTime" becomes 1. Every later start: the rating question
// 3 s after the view starts, whatever was answered before.
TEST_F(PopupsTest, TheRatingQuestionComesAtEveryStartButTheFirst) {
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        if (start == 1)
            StartServices();
        else
            Restart();
        AddView();
        runtime->Simulate(2.8f);
        EXPECT_TRUE(Open().empty()) << "too early";
        runtime->Simulate(0.4f);
        EXPECT_EQ(Engine::Settings::GetInt("RateFirstTime"), 1);
        if (start == 1) {
            EXPECT_TRUE(Open().empty());
            continue;
        }
        ASSERT_EQ(Titles(), std::vector<std::string>{"Help Us Improve"});
        const Services::PopupInfo rate = Open()[0];
        EXPECT_EQ(rate.method, "ShowDialogPopup") << "the rating question is the plain dialog";
        EXPECT_EQ(rate.buttons[0].caption, "Rate Now");
        EXPECT_EQ(rate.buttons[1].caption, "Later");
        if (start == 2) {
            services->Popups().Press(1);
            Frames(1);
            EXPECT_TRUE(Device().openedUrls.empty());
        } else {
            services->Popups().Press(0);
            Frames(1);
            EXPECT_THAT(Device().openedUrls,
                        testing::ElementsAre(Services::StorePage(Device().identifier)));
        }
    }
}

// Offline in the sandbox: the notice is up once at a time, each "Try Again" brings it back on
// the next frame, and once the device is online again it stays away.
TEST_F(PopupsTest, TheOfflineNoticeComesBackAfterEachTryAgainUntilTheDeviceIsOnline) {
    StartServices(R"({"device": {"internet": false, "onlineAfter": 30}})");
    AddView();
    Frames(2);
    ASSERT_EQ(Titles(), std::vector<std::string>{"Not Connected To The Internet!"});
    EXPECT_EQ(Open()[0].message, "To Play The Game You Have To Connect To A Network");
    EXPECT_EQ(Open()[0].buttons.at(0).caption, "Try Again");
    runtime->Simulate(2);
    EXPECT_EQ(Open().size(), 1u) << "one notice at a time";

    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE("Try Again " + std::to_string(press));
        ASSERT_TRUE(services->Popups().Press(0));
        EXPECT_TRUE(Open().empty());
        Frames(1);  // the answer arrives, and the still offline device shows the notice again
        EXPECT_EQ(Titles(), std::vector<std::string>{"Not Connected To The Internet!"});
    }
    runtime->Simulate(30);
    ASSERT_NE(Device().InternetReachability(), Engine::Reachability::NotReachable);
    ASSERT_TRUE(services->Popups().Press(0));
    Frames(3);
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "AndroidMessagePopup 0"), 3);
}

// The dialog on screen answered the way a player would with each device: the focus starts on
// the holding-back answer (the left one, as in the menus' questions), and the game under the
// popup hears none of it.
TEST_F(PopupsTest, TheDialogIsAnsweredWithTheKeysThePadTheMouseAndATouch) {
    using Engine::GamepadButton;
    using Engine::KeyCode;
    struct Case {
        const char* name;
        std::function<void(Engine::ScriptedInput::Frame&, const Services::PopupInfo&)> act;
        std::string answer;
    };
    auto centre = [](const Services::PopupInfo& p, int i) { return p.buttons.at(i).rect.Center(); };
    const std::vector<Case> cases = {
        {"Enter on the first focus", [](auto& f, auto&) { f.Tap(KeyCode::Return); }, "1"},
        {"Escape", [](auto& f, auto&) { f.Tap(KeyCode::Escape); }, "1"},
        {"right arrow, Enter", [](auto& f, auto&) { f.Tap(KeyCode::RightArrow); }, "0"},
        {"Tab, Enter", [](auto& f, auto&) { f.Tap(KeyCode::Tab); }, "0"},
        {"pad B", [](auto& f, auto&) { f.Tap(GamepadButton::East); }, "1"},
        {"d-pad right, pad A", [](auto& f, auto&) { f.Tap(GamepadButton::DPadRight); }, "0"},
        {"mouse on the first button", [&](auto& f, auto& p) { f.Click(centre(p, 0)); }, "0"},
        {"mouse on the second button", [&](auto& f, auto& p) { f.Click(centre(p, 1)); }, "1"},
        {"touch on the first button",
         [&](auto& f, auto& p) {
             f.TouchBegin(7, centre(p, 0));
             f.TouchEnd(7, centre(p, 0));
         },
         "0"},
    };
    StartServices();
    Engine::Input::SetCursorLock(true);  // as in play
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        AndroidDialog::Create("Go on?", "The stairs creak.", "Go", "Stay");
        Frames(2);  // on screen and laid out
        EXPECT_FALSE(Engine::Input::CursorLocked()) << "the cursor is free while a popup is up";
        ASSERT_EQ(Open().size(), 1u);
        auto frame = Script().Now();
        c.act(frame, Open()[0]);
        Frames(1);
        EXPECT_FALSE(Engine::Input::AnyPressThisFrame()) << "the game under the popup heard it";
        // A move of the focus takes its own frame; the submit comes after it.
        if (answers.empty() && !Open().empty()) {
            if (std::string(c.name).find("pad A") != std::string::npos)
                Script().Now().Tap(GamepadButton::South);
            else
                Script().Now().Tap(KeyCode::Return);
            Frames(1);
        }
        Frames(1);
        EXPECT_THAT(answers, testing::ElementsAre("AndroidDialogPopup " + c.answer));
        EXPECT_TRUE(Open().empty());
        EXPECT_TRUE(Engine::Input::CursorLocked()) << "locked again once the popup is gone";
    }
}

// Popups stack: the keys reach the one on top, and the one under it comes back after.
TEST_F(PopupsTest, OnlyTheTopmostPopupTakesTheKeys) {
    StartServices();
    AndroidMessage::Create("Offline", "Connect", "Try Again");
    AndroidDialog::Create("Rate us?", "Please.", "Rate Now", "Later");
    Frames(2);
    Script().Now().Tap(Engine::KeyCode::Escape);
    Frames(2);
    EXPECT_THAT(answers, testing::ElementsAre("AndroidDialogPopup 1"));
    EXPECT_EQ(Titles(), std::vector<std::string>{"Offline"});
    Script().Now().Tap(Engine::KeyCode::Return);
    Frames(2);
    EXPECT_THAT(answers, testing::ElementsAre("AndroidDialogPopup 1", "AndroidMessagePopup 0"));
}

// The game starts the supervisor as the object carrying PreemptANRs comes up.
TEST_F(PopupsTest, TheSupervisorIsStartedByItsObject) {
    StartServices();
    EXPECT_FALSE(services->Supervisor().Watching());
    Engine::SceneObject& hud = runtime->CreateObject("GameControlsManager");
    hud.AddComponent<TrevikAds::PreemptANRs>();
    Frames(1);
    EXPECT_TRUE(services->Supervisor().Watching());
}

// Nothing the popups open reaches a program unless it is a web address.
TEST_F(PopupsTest, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* address;
        bool opened;
    };
    StartServices();
    for (const Case c :
         {Case{"https://dusklore.example/news", true}, Case{"HTTP://dusklore.example", true},
          Case{"http://dusklore.example:8080/a?b=c#d", true}, Case{"file:///etc/passwd", false},
          Case{"javascript:alert(1)", false}, Case{"ftp://dusklore.example", false},
          Case{"https://", false}, Case{"https://dusklore.example/a b", false},
          Case{"https://dusklore.example/\n--help", false},
          Case{"https://player@dusklore.example", false},
          Case{"--new-window https://dusklore.example", false}, Case{"", false}}) {
        SCOPED_TRACE(c.address);
        Device().openedUrls.clear();
        Engine::LogCapture log;
        EXPECT_EQ(services->Popups().Call("OpenWebPage", {c.address}), c.opened);
        EXPECT_EQ(Device().openedUrls.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(log.CountContaining("only http and https addresses are opened"),
                  c.opened ? 0 : 1);
    }
    // The rating page's address goes the same way.
    Device().openedUrls.clear();
    EXPECT_FALSE(services->Popups().Call("OpenAppRatingPage", {"market://details?id=x"}));
    EXPECT_TRUE(Device().openedUrls.empty());
}

TEST_F(PopupsTest, AMalformedCallIsRefusedAndShowsNothing) {
    StartServices();
    Engine::LogCapture log;
    EXPECT_FALSE(services->Popups().Call("ShowToast", {"hi"}));
    EXPECT_FALSE(services->Popups().Call("ShowDialogPopup", {"title", "message", "only one"}));
    EXPECT_FALSE(services->Popups().Call("OpenWebPage", {}));
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(log.CountContaining("popup bridge:"), 3);
}

TEST_F(PopupsTest, TheSandboxCanAnswerHeadlessPopupsAndKeepLinksClosed) {
    StartServices(R"({"device": {"internet": true},
                      "popups": {"headlessAnswer": "second", "headlessAnswerDelay": 0.5,
                                 "openLinks": false}})");
    AndroidDialog* dialog = AndroidDialog::Create("Update", "Now?");
    dialog->urlString = "https://dusklore.example";
    runtime->Simulate(0.3f);
    EXPECT_EQ(Open().size(), 1u);
    runtime->Simulate(0.4f);
    EXPECT_TRUE(Open().empty());
    EXPECT_THAT(raised, testing::ElementsAre(MessageState::NO));
    Engine::LogCapture log;
    EXPECT_TRUE(services->Popups().Call("OpenWebPage", {"https://dusklore.example"}));
    EXPECT_TRUE(Device().openedUrls.empty());
    EXPECT_EQ(log.CountContaining("not opened in this sandbox"), 1);
}

}  // namespace
