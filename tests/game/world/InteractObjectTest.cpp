/*
 * Checks how an InteractObject answers a use, given its required item and what the player holds:
 * it runs its action, shows the warning notice or does nothing. The tests call InvokeEvent
 * directly, so neither keys nor aiming play a part, and two counters fed by listeners record the
 * outcome. A frame is stepped where a consumed item has to be gone before the hands are looked at.
 * The last test leaves items aside and follows which listeners survive AddEvent.
 */
#include "../player/PlayerFixture.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::PlayerFixture;

namespace {

// A component for authored listeners, as a scene file would name it.
class WorldTestCounter : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
};

class InteractObjectTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        for (const char* name : {"Meal", "Radio"}) WriteItem(name);
        BuildPlayer();
        Frames(1);
    }
    // Every object made here feeds the same two counters, so a test that makes several has to zero
    // them between uses, as the rule table does for each row.
    InteractObject& Make(const std::string& required) {
        InteractObject& io = runtime->CreateObject("Thing").AddComponent<InteractObject>();
        io.ChangeRequiredItem(required);
        io.action.AddListener([this] { ++actions; });
        io.warning.AddListener([this] { ++warnings; });
        return io;
    }
    // Empties the hands first and lets a frame pass, so the old item is out of the way before the
    // new one is added; null leaves the hands empty.
    void Hold(const char* name) {
        player->RemoveItem();
        Frames(1);
        if (name) player->AddItem(name);
        Frames(1);
    }
    // The registry is global and may already hold the type from an earlier call, so the Find check
    // keeps it from being registered twice.
    static void RegisterCounter() {
        Registry& r = Registry::Global();
        if (!r.Find("WorldTestCounter"))
            r.Component<WorldTestCounter>("WorldTestCounter").Method("Hit", &WorldTestCounter::Hit);
    }
    // RegisterCounter has to run first, because the type found here is dereferenced. The target is
    // the owning object; type and method then pick the component and function on it.
    AuthoredListener Listener(WorldTestCounter& counter) {
        Registry& r = Registry::Global();
        AuthoredListener l;
        l.target = &counter.Owner();
        l.type = r.Find("WorldTestCounter");
        l.method = l.type->FindMethod("Hit");
        return l;
    }
    int actions = 0;
    int warnings = 0;
};

}  // namespace

TEST_F(InteractObjectTest, TheRequiredItemRuleTable) {
    struct Case {
        const char* required;
        const char* held;  // none: empty hands
        bool interactable;
        bool action;
        bool warning;  // the notice plays and `warning` runs
        const char* heldAfter;
    };
    // An empty requirement accepts any hands and takes nothing; "/" wants empty hands and warns
    // otherwise; a name wants exactly that item, case included, and consumes it. So "Meal" against
    // "Radio" gives no action, no warning, and Radio is kept. In the last three rows the object is
    // switched off, which overrules both a match and a warning.
    const Case cases[] = {
        {"", nullptr, true, true, false, nullptr},
        {"", "Meal", true, true, false, "Meal"},
        {"/", nullptr, true, true, false, nullptr},
        {"/", "Meal", true, false, true, "Meal"},
        {"Meal", "Meal", true, true, false, nullptr},
        {"Meal", "Radio", true, false, false, "Radio"},
        {"Meal", nullptr, true, false, false, nullptr},
        {"meal", "Meal", true, false, false, "Meal"},
        {"", "Meal", false, false, false, "Meal"},
        {"/", "Meal", false, false, false, "Meal"},
        {"Meal", "Meal", false, false, false, "Meal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "required '" << c.required << "', holding " << (c.held ? c.held : "nothing")
                     << (c.interactable ? "" : ", switched off"));
        Hold(c.held);
        // An earlier row may have left the notice in Display, which would spoil this row's state
        // check.
        warningAnim->Play("Hidden");
        actions = warnings = 0;
        InteractObject& io = Make(c.required);
        io.interactable = c.interactable;
        io.InvokeEvent();
        EXPECT_EQ(actions, c.action ? 1 : 0);
        EXPECT_EQ(warnings, c.warning ? 1 : 0);
        EXPECT_EQ(warningAnim->CurrentState(), c.warning ? "Display" : "Hidden");
        Frames(1);
        if (c.heldAfter) {
            EXPECT_TRUE(player->CheckItem(c.heldAfter));
        } else {
            // Looks at the player's slot and at the scene: an item the player had let go of but
            // that still hung under the view would fail the second check.
            EXPECT_EQ(player->GetItem(), nullptr);
            EXPECT_EQ(view->ChildCount(), 0);
        }
        runtime->Destroy(&io.Owner());
    }
}

// The first use takes Meal, so the second meets empty hands with a named requirement, the row of
// the table that refuses silently.
TEST_F(InteractObjectTest, AConsumedItemIsGoneBeforeTheSecondPress) {
    Hold("Meal");
    InteractObject& io = Make("Meal");
    io.InvokeEvent();
    Frames(1);
    io.InvokeEvent();
    EXPECT_EQ(actions, 1);
}

TEST_F(InteractObjectTest, WithoutTheWarningNoticeEmptyHandsRefuseSilently) {
    Hold("Meal");
    warningAnim->Owner().SetActive(false);
    Make("/").InvokeEvent();
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(warnings, 0);
    EXPECT_TRUE(player->CheckItem("Meal"));
}

TEST_F(InteractObjectTest,
       AddEventReplacesTheRuntimeCallbackAndSilencesOnlyTheFirstAuthoredListener) {
    RegisterCounter();
    SceneObject& target = runtime->CreateObject("Counters");
    WorldTestCounter& first = target.AddComponent<WorldTestCounter>();
    SceneObject& other = runtime->CreateObject("Other");
    WorldTestCounter& second = other.AddComponent<WorldTestCounter>();
    InteractObject& io = runtime->CreateObject("Thing").AddComponent<InteractObject>();
    io.action.authored = {Listener(first), Listener(second)};
    io.InvokeEvent();
    ASSERT_EQ(first.hits, 1);
    ASSERT_EQ(second.hits, 1);

    int a = 0, b = 0;
    // Three uses in all: `first` counts only the one before any AddEvent (1), `second` counts all
    // of them (3), and each callback runs just for the use that follows its own AddEvent.
    io.AddEvent([&] { ++a; });
    io.InvokeEvent();
    io.AddEvent([&] { ++b; });
    io.InvokeEvent();
    EXPECT_EQ(a, 1) << "the second AddEvent removed the first callback";
    EXPECT_EQ(b, 1);
    EXPECT_EQ(first.hits, 1) << "the first authored listener stays off";
    EXPECT_EQ(second.hits, 3) << "later authored listeners keep running";
}
