/*
 * Exercises the data objects that scene components share: lists, a set, an event and a transform
 * variable, all held apart from the scene. A test changes one of them or switches a component on
 * or off, then reads the value back or counts what its callbacks recorded. The fixture runs a real
 * runtime over a temporary asset folder, so enabling, disabling and destroying take the same path
 * as in play. Where an object is destroyed, a frame is stepped before the result is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/framework/FrameworkTypes.h"
#include "game/framework/GameEvent.h"
#include "game/framework/ScriptableList.h"
#include "game/framework/TransformVar.h"
#include "platform/core/CoreTypes.h"

using namespace Engine;
using namespace Dusklore;

namespace {

class DataAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests within one process reuse the same path, which works because TearDown removes it
        // after each.
        root = std::filesystem::temp_directory_path() / ("dusk-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "assets" / "resources" / "Data");
        RegisterCoreTypes(Registry::Global());
        RegisterFrameworkTypes(Registry::Global());
        RuntimeOptions o;
        o.assetsDir = root / "assets";
        o.runStartHooks = false;
        runtime = std::make_unique<Runtime>(std::move(o));
    }
    void TearDown() override {
        // The runtime was given this folder for its assets, so it is let go before the folder is
        // deleted.
        runtime.reset();
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::unique_ptr<Runtime> runtime;
};

std::shared_ptr<StringVarList> Strings(std::vector<std::string> items) {
    auto list = std::make_shared<StringVarList>();
    list->SetCurrentData(std::move(items));
    return list;
}

}  // namespace

TEST_F(DataAssetTest, IndicesWrapAndNegativeOrEmptyFail) {
    auto list = Strings({"a", "b", "c"});
    struct Case {
        int index;
        const char* expected;
    };
    // The index is taken modulo the count. With three items, 7 leaves 1 and reads "b", while 300
    // leaves 0 and reads "a".
    for (Case c : {Case{0, "a"}, Case{2, "c"}, Case{3, "a"}, Case{7, "b"}, Case{300, "a"}})
        EXPECT_EQ(list->Item_Get(c.index), c.expected) << c.index;
    // C++ remainders take the sign of the dividend, so -1 % 3 and -4 % 3 are both -1, and a
    // negative remainder throws instead of counting from the end.
    EXPECT_THROW(list->Item_Get(-1), std::out_of_range);
    EXPECT_THROW(list->Item_Get(-4), std::out_of_range);
    // The remainder of a multiple of the count is 0, which has no sign: it lands on element 0.
    EXPECT_EQ(list->Item_Get(-3), "a");
    auto empty = Strings({});
    EXPECT_THROW(empty->Item_Get(0), std::out_of_range);
    EXPECT_THROW(empty->Item_GetFirst(), std::out_of_range);
    // A random pick from an empty list gives an empty string, unlike the indexed reads above,
    // which throw.
    EXPECT_EQ(empty->Item_GetRandom(), "");
    EXPECT_EQ(list->Item_Get(std::string("b")), "b");
    // Lookup by value has the same soft ending: no match gives an empty string.
    EXPECT_EQ(list->Item_Get(std::string("z")), "");
}

TEST_F(DataAssetTest, RandomPicksEveryElementAndRepeatsForASeed) {
    auto list = Strings({"a", "b", "c", "d"});
    std::map<std::string, int> seen;
    Random::Seed(5);
    std::vector<std::string> first;
    for (int i = 0; i < 200; ++i) first.push_back(list->Item_GetRandom());
    for (auto& s : first) seen[s]++;
    // With 200 draws over four elements, an even picker practically cannot miss one, and the fixed
    // seed makes the outcome the same on every run.
    EXPECT_EQ(seen.size(), 4u);
    // Seeding again with the same number has to replay the whole sequence, so the draws are
    // compared one by one, in order.
    Random::Seed(5);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(list->Item_GetRandom(), first[i]);
}

TEST_F(DataAssetTest, ListAssetsLoadFromFiles) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the load below.
    std::ofstream(root / "assets" / "resources" / "Data" / "Names.json")
        << R"({"asset": "StringVarList", "fields": {"Description": "names", "Data": ["x", "y"]}})";
    // The name is relative to assets/resources and leaves out the .json ending.
    auto list = Resources::Load<StringVarList>("Data/Names");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Description, "names");
    EXPECT_EQ(list, Resources::Load<StringVarList>("Data/Names")) << "one shared asset";
}

TEST_F(DataAssetTest, RuntimeSetHoldsAnItemOnce) {
    RuntimeSet<int> set;
    set.Add(1);
    set.Add(1);
    set.Add(2);
    // Removing an item that was never added changes nothing, and the remaining items keep the
    // order they were added in.
    set.Remove(3);
    EXPECT_EQ(set.Items, (std::vector<int>{1, 2}));
    set.Remove(1);
    EXPECT_EQ(set.Items, (std::vector<int>{2}));
    set.Clear();
    EXPECT_TRUE(set.Items.empty());
}

TEST_F(DataAssetTest, TransformVarRaisesOnlyOnChangeAndReadsNoneAfterDestruction) {
    TransformVar var;
    std::vector<Transform*> raised;
    var.OnValueChanged.AddListener([&](Transform* t) { raised.push_back(t); });
    SceneObject& a = runtime->CreateObject("a");
    var.SetValue(&a);
    // An object and its own transform stand for the same value, so this second call is no change
    // and raises nothing.
    var.SetValue(&a.GetTransform());
    EXPECT_EQ(raised.size(), 1u);
    runtime->Destroy(&a);
    runtime->Step(1.0f / 60);
    EXPECT_TRUE(var.IsNull());
    var.SetNull();
    EXPECT_EQ(raised.size(), 1u) << "a destroyed value already counts as none";
}

TEST_F(DataAssetTest, DisabledWriterLeavesAnotherWritersValue) {
    auto var = std::make_shared<TransformVar>();
    SceneObject& hand = runtime->CreateObject("hand");
    // Adding the component comes before Hook is set, so the writer is switched off and on to run
    // its enable step with the variable in place.
    auto& writer = hand.AddComponent<TransformVarSet>();
    writer.Hook = var;
    writer.SetEnabled(false);
    writer.SetEnabled(true);
    EXPECT_EQ(var->Value(), &hand.GetTransform());
    SceneObject& other = runtime->CreateObject("other");
    var->SetValue(&other);
    // On disabling, the writer clears the variable only if it still holds the writer's own
    // transform. Here it holds the other object's, which has to stay.
    writer.SetEnabled(false);
    EXPECT_EQ(var->Value(), &other.GetTransform());
    var->SetValue(&hand);
    writer.SetEnabled(true);
    writer.SetEnabled(false);
    EXPECT_EQ(var->Value(), nullptr);
}

TEST_F(DataAssetTest, WriterFindsItsPathBelowItselfWhenItIsEnabled) {
    // A figure's hand joint appears only once its model is built: the path is looked up
    // each time the writer is enabled, and an unknown path writes the object itself.
    auto var = std::make_shared<TransformVar>();
    SceneObject& body = runtime->CreateObject("body");
    auto& writer = body.AddComponent<TransformVarSet>();
    writer.Hook = var;
    writer.path = "Model/RightArm/RightHand";
    writer.SetEnabled(false);
    writer.SetEnabled(true);
    EXPECT_EQ(var->Value(), &body.GetTransform());
    // Each object is parented to the one before, so their names spell out the writer's path.
    SceneObject& model = runtime->CreateObject("Model", &body.GetTransform());
    SceneObject& arm = runtime->CreateObject("RightArm", &model.GetTransform());
    SceneObject& hand = runtime->CreateObject("RightHand", &arm.GetTransform());
    writer.SetEnabled(false);
    writer.SetEnabled(true);
    EXPECT_EQ(var->Value(), &hand.GetTransform());
    writer.SetEnabled(false);
    EXPECT_EQ(var->Value(), nullptr) << "disabling clears what this writer wrote, found by path";
}

TEST_F(DataAssetTest, DisablingAListenerRaisesTheCurrentValueEvenWithoutInvokeOnEnable) {
    auto var = std::make_shared<TransformVar>();
    SceneObject& target = runtime->CreateObject("target");
    var->SetValue(&target);
    SceneObject& o = runtime->CreateObject("listener");
    // The object is inactive while the component is added and filled in, so the listener is first
    // enabled by SetActive(true) below, with its value and callbacks ready.
    o.SetActive(false);
    auto& listener = o.AddComponent<TransformListener>();
    listener.value = var;
    listener.InvokeNull = true;
    std::vector<Transform*> got;
    int nulls = 0;
    listener.OnValueChanged.AddListener([&](Transform* t) { got.push_back(t); });
    listener.OnValueNull.AddListener([&] { ++nulls; });
    o.SetActive(true);
    EXPECT_TRUE(got.empty()) << "InvokeOnEnable is off";
    var->SetNull();
    // With InvokeNull on, clearing the variable raises both events: the change with a null
    // transform, and the null event once.
    EXPECT_EQ(got, (std::vector<Transform*>{nullptr}));
    EXPECT_EQ(nulls, 1);
    var->SetValue(&target);
    o.SetActive(false);
    EXPECT_EQ(got.back(), &target.GetTransform());
    // The three calls are the null, the target when it was set again, and the target once more
    // when the object was deactivated.
    EXPECT_EQ(got.size(), 3u);
    var->SetNull();
    EXPECT_EQ(got.size(), 3u) << "no longer subscribed";
}

TEST_F(DataAssetTest, GameEventListenerOnAHiddenObjectRespondsUntilDestroyed) {
    auto ev = std::make_shared<GameEvent>();
    SceneObject& o = runtime->CreateObject("l");
    auto& listener = o.AddComponent<GameEventListener>();
    (void)listener;
    // Fields are set before creation when authored; here register by hand as Awake would.
    o.GetComponent<GameEventListener>()->gameEvent = ev;
    ev->RegisterListener(&listener);
    // Registering the same listener twice counts once, so an Invoke gives one response and not
    // two.
    ev->RegisterListener(&listener);
    EXPECT_EQ(ev->ListenerCount(), 1);
    int responses = 0;
    listener.response.AddListener([&] { ++responses; });
    // Hiding the object does not unregister the listener. Only its destruction does, which the
    // last two checks confirm.
    o.SetActive(false);
    ev->Invoke();
    EXPECT_EQ(responses, 1);
    runtime->Destroy(&o);
    runtime->Step(1.0f / 60);
    ev->Invoke();
    EXPECT_EQ(responses, 1);
    EXPECT_EQ(ev->ListenerCount(), 0);
}
