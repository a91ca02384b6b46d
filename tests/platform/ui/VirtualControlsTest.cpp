// The HUD's on-screen controls feed the input layer; game code reads them as devices.

#include <functional>

#include "UiFixture.h"
#include "platform/ui/VirtualKeyButton.h"
#include "platform/ui/VirtualLookArea.h"
#include "platform/ui/VirtualStick.h"

namespace UiTest {
namespace {

using Engine::Input;
using Engine::KeyCode;
using ::testing::ElementsAre;

// Writes down, in each Update, what game code reads: "<frame> <what>".
class Probe : public Engine::Component {
public:
    // Must be set before the first frame is stepped: Update calls it unconditionally, and calling
    // an empty std::function throws. AddProbe fills it straight after adding the component.
    std::function<std::string()> read;
    std::vector<std::string> lines;
    void Update() override {
        lines.push_back(std::to_string(Engine::Time::FrameCount()) + " " + read());
    }
};

// Joins the states that are true, in the order D, H, U, so a press on its first frame reads "DH"
// and one that begins and ends within a frame without being held reads "DU". The dash keeps an
// idle frame visible in the expected lists.
std::string Held(bool down, bool held, bool up) {
    std::string s = std::string(down ? "D" : "") + (held ? "H" : "") + (up ? "U" : "");
    return s.empty() ? "-" : s;
}
std::string KeyE() {
    return Held(Input::GetKeyDown(KeyCode::E), Input::GetKey(KeyCode::E),
                Input::GetKeyUp(KeyCode::E));
}
std::string Primary() {
    return Held(Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0));
}

class VirtualControlsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
        // Every control is made under this object, so one switch on its CanvasGroup takes them all
        // away together.
        controls = &runtime->CreateObject("Controls", &canvas->GetTransform());
        group = &controls->AddComponent<Engine::CanvasGroup>();
    }
    Probe& AddProbe(std::function<std::string()> read) {
        Probe& p = runtime->CreateObject("Probe").AddComponent<Probe>();
        p.read = std::move(read);
        return p;
    }
    // The button comes back without a key or a primary press chosen; each test sets the one it
    // needs before stepping.
    Engine::VirtualKeyButton& MakeKeyButton(const std::string& name, Vec2 position) {
        Engine::SceneObject& o = MakePanel(name, *controls, position, {120, 120});
        return o.AddComponent<Engine::VirtualKeyButton>();
    }
    Engine::VirtualStick& MakeStick() {
        // Bottom-left, 200 units across: full deflection 100 units from its centre.
        Engine::SceneObject& o = MakeRect("Stick", *controls, {0, 0}, {200, 200}, {200, 200});
        o.AddComponent<Engine::Image>().color = {1, 1, 1, 0.3f};
        auto& stick = o.AddComponent<Engine::VirtualStick>();
        // The knob is a child of the stick, centred at rest, so its anchoredPosition is the
        // deflection in canvas units and can be compared directly with the finger's offset.
        Engine::SceneObject& knob = MakePanel("Knob", o, {0, 0}, {60, 60});
        stick.handle = knob.GetComponent<Engine::RectTransform>();
        return stick;
    }

    Engine::SceneObject* canvas = nullptr;
    Engine::SceneObject* controls = nullptr;
    Engine::CanvasGroup* group = nullptr;
};

// Both edges reach the key one frame after the touch: begun in frame 1 it reads "DH" in 2, and
// lifted in 4 it still reads "H" there and "U" in 5.
TEST_F(VirtualControlsTest, TheActionButtonHoldsItsKeyFromTheFrameAfterThePress) {
    Engine::VirtualKeyButton& action = MakeKeyButton("Action", {400, 0});
    action.keyCode = KeyCode::E;
    Probe& probe = AddProbe(KeyE);
    const Vec2 at = CenterOf(action.Owner());

    script->At(1).TouchBegin(4, at);
    script->At(3).TouchMove(4, at + Vec2{300, 0});  // sliding off keeps it held
    script->At(4).TouchEnd(4, at + Vec2{300, 0});
    Step(6);
    EXPECT_THAT(probe.lines, ElementsAre("1 -", "2 DH", "3 H", "4 H", "5 U", "6 -"));
}

TEST_F(VirtualControlsTest, TheMouseHoldsTheKeyToo) {
    Engine::VirtualKeyButton& action = MakeKeyButton("Action", {400, 0});
    action.keyCode = KeyCode::E;
    Probe& probe = AddProbe(KeyE);
    script->At(1).PressPrimary(CenterOf(action.Owner()));
    script->At(2).ReleasePrimary(CenterOf(action.Owner()));
    Step(4);
    EXPECT_THAT(probe.lines, ElementsAre("1 -", "2 DH", "3 U", "4 -"));
}

// In each case the finger stays down while the button is taken away, so the key can only come up
// because the button noticed the loss, not because of a release.
TEST_F(VirtualControlsTest, AKeyIsLetGoWhenItsButtonCannotBeUsedAnyMore) {
    struct Case {
        const char* name;
        std::function<void(Engine::VirtualKeyButton&, Engine::CanvasGroup&)> takeAway;
    };
    const Case cases[] = {
        {"button hidden", [](auto& b, auto&) { b.Owner().SetActive(false); }},
        {"controls no longer interactable", [](auto&, auto& g) { g.interactable = false; }},
        {"controls let presses through", [](auto&, auto& g) { g.blocksRaycasts = false; }},
        {"button switched off", [](auto& b, auto&) { b.interactable = false; }},
    };
    for (const Case& k : cases) {
        // The earlier cases leave one of these flags off, which would stop the next button from
        // taking its press.
        group->interactable = group->blocksRaycasts = true;
        Engine::VirtualKeyButton& action = MakeKeyButton("Action", {400, 0});
        action.keyCode = KeyCode::E;
        script->Now().TouchBegin(9, CenterOf(action.Owner()));
        Step(2);
        // Proves the key was down to begin with; otherwise the later check for a released key
        // would pass without testing anything.
        ASSERT_TRUE(Input::GetKey(KeyCode::E)) << k.name;
        k.takeAway(action, *group);
        Step(2);
        EXPECT_FALSE(Input::GetKey(KeyCode::E)) << k.name;
        EXPECT_EQ(action.HeldBy(), 0) << k.name;
        // Lifts the finger only after the checks, so that the next case can begin touch 9 afresh.
        script->Now().TouchEnd(9, CenterOf(action.Owner()));
        Step();
        // The next case puts its button in the same place, so this one is removed and a frame
        // stepped first.
        runtime->Destroy(&action.Owner());
        Step();
    }
}

// Unlike a key button, this one reports down and up together in frame 2, without a held state.
// Lifting the finger in frame 3 adds nothing.
TEST_F(VirtualControlsTest, TheNextButtonGivesTouchesOnePrimaryPress) {
    Engine::VirtualKeyButton& next = MakeKeyButton("Next", {400, 200});
    next.primaryPress = true;
    Probe& probe = AddProbe(Primary);
    const Vec2 at = CenterOf(next.Owner());

    script->At(1).TouchBegin(2, at);
    script->At(3).TouchEnd(2, at);
    Step(4);
    EXPECT_THAT(probe.lines, ElementsAre("1 -", "2 DU", "3 -", "4 -"));

    // The mouse's own press already counts; the button adds none.
    probe.lines.clear();
    // Frames 1 to 4 have run, so this is the next one. The mouse's press is read in the same
    // frame, 5; a press added by the button would show up as an extra entry after it.
    script->At(5).Click(at);
    Step(3);
    EXPECT_THAT(probe.lines, ElementsAre("5 DU", "6 -", "7 -"));
}

TEST_F(VirtualControlsTest, TheStickFollowsTheFingerWithinItsReach) {
    Engine::VirtualStick& stick = MakeStick();
    auto& knob = *stick.handle;
    for (int height : {720, 1080}) {
        SetScreen(height == 720 ? 1280 : 1920, height);
        // Touches are given in pixels but the knob moves in canvas units. At height 1080 a unit is
        // 1.5 pixels, so 50 units are 75 pixels, and the expected deflection stays 50 / 100 = 0.5
        // on both screens.
        const float unit = height / 720.0f;
        const Vec2 c = CenterOf(stick.Owner());
        script->Now().TouchBegin(1, c + Vec2{50, 0} * unit);
        Step(2);
        EXPECT_NEAR(Input::VirtualStick().x, 0.5f, 1e-4) << height;
        EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 0.5f, 1e-4) << height;
        EXPECT_NEAR(knob.anchoredPosition.x, 50, 1e-3) << height;

        // Beyond its reach it stays at full deflection, in the finger's direction.
        script->Now().TouchMove(1, c + Vec2{0, -300} * unit);
        Step(2);
        EXPECT_NEAR(Input::VirtualStick().x, 0, 1e-4) << height;
        EXPECT_NEAR(Input::VirtualStick().y, -1, 1e-4) << height;
        EXPECT_NEAR(Input::GetAxisRaw("Vertical"), -1, 1e-4) << height;
        EXPECT_NEAR(knob.anchoredPosition.y, -100, 1e-3) << height;

        // The finger lifts far outside the stick, which must let go all the same and return to
        // exactly zero, ready for the next screen size.
        script->Now().TouchEnd(1, c + Vec2{0, -300} * unit);
        Step(2);
        EXPECT_EQ(Input::VirtualStick(), Vec2(0, 0)) << height;
        EXPECT_EQ(knob.anchoredPosition, Vec2(0, 0)) << height;
    }
}

TEST_F(VirtualControlsTest, AMouseDragSteersTheStickLikeAFinger) {
    Engine::VirtualStick& stick = MakeStick();
    const Vec2 c = CenterOf(stick.Owner());
    // The press gets a frame of its own, so the move that follows is a drag of a stick already
    // held. An offset of -25 out of 100 units gives -0.25.
    script->Now().PressPrimary(c);
    Step();
    script->Now().MovePointer(c + Vec2{-25, 25});
    Step(2);
    EXPECT_NEAR(Input::VirtualStick().x, -0.25f, 1e-4);
    EXPECT_NEAR(Input::VirtualStick().y, 0.25f, 1e-4);
    // The controls going away (a dialogue starts) lets go of the stick.
    group->interactable = false;
    group->blocksRaycasts = false;
    Step(2);
    EXPECT_EQ(Input::VirtualStick(), Vec2(0, 0));
    EXPECT_FALSE(stick.IsHeld());
}

TEST_F(VirtualControlsTest, TheLookAreaTurnsDragsIntoLook) {
    // Created before the stick, so that the stick is the later sibling and takes the finger where
    // the two overlap.
    Engine::SceneObject& area = runtime->CreateObject("Look", &controls->GetTransform());
    area.AddComponent<Engine::RectTransform>().Stretch();
    area.AddComponent<Engine::Image>().color = {0, 0, 0, 0};  // invisible, still pressed
    area.AddComponent<Engine::VirtualLookArea>();
    Engine::VirtualStick& stick = MakeStick();  // over the look area
    Probe& probe = AddProbe([] {
        return std::to_string(Input::GetAxisRaw("Mouse X")) + " " +
               std::to_string(Input::GetAxisRaw("Mouse Y")) + " " +
               std::to_string(Input::GetAxisRaw("Horizontal"));
    });

    // The left edge of the stick, 100 units from its centre, which gives a Horizontal of -1 from
    // frame 2 on.
    const Vec2 stickAt = CenterOf(stick.Owner()) + Vec2{-100, 0};
    script->At(1).TouchBegin(1, stickAt).TouchBegin(2, {800, 400});
    // Look is a change per frame, at a tenth of the distance here: (30, -10) reads as 3 and -1 in
    // frame 3, then falls back to 0 when the finger rests. The stick is a level and keeps its -1
    // throughout.
    script->At(2).TouchMove(2, {830, 390});
    script->At(3).TouchMove(2, {830, 390});  // still: no look
    Step(4);
    EXPECT_THAT(probe.lines,
                ElementsAre("1 0.000000 0.000000 0.000000", "2 0.000000 0.000000 -1.000000",
                            "3 3.000000 -1.000000 -1.000000", "4 0.000000 0.000000 -1.000000"));
}

}  // namespace
}  // namespace UiTest
