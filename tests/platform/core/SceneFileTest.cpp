/*
 * Writes small scenes and templates as JSON, builds them through the runtime and checks the object
 * tree that comes out, using Recorder's fields, listeners and journal as evidence. LoadSceneNow or
 * Instantiate does the building, and the objects are then looked up by their path of names. A
 * scene that cannot be loaded throws LoadError and leaves the active scene empty, while a template
 * that cannot be built gives null and is reported in the log.
 */
#include "CoreFixture.h"

using namespace Engine;
using CoreTest::CoreFixture;
using CoreTest::Recorder;

using SceneFileTest = CoreFixture;

// References may point forward and into children: A's `other` names b, which comes later in the
// file, and B's `target` names a child of A. So they can be resolved only once the objects they
// name exist.
TEST_F(SceneFileTest, FieldsTransformsAndReferencesLoad) {
    WriteScene("Room", R"({
      "scene": "Room",
      "objects": [
        {"id": "a", "name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Recorder", "fields": {"number": 7, "label": "hi", "other": {"ref": "b"}}}],
         "children": [{"id": "kid", "name": "Kid", "position": [0, 0, 1]}]},
        {"id": "b", "name": "B", "tag": "Player",
         "components": [{"type": "Recorder", "fields": {"target": {"ref": "kid"}}}]}
      ]})");
    runtime->LoadSceneNow("Room");
    SceneObject* a = runtime->Find("A");
    SceneObject* b = runtime->Find("B");
    ASSERT_TRUE(a && b);
    auto* ra = a->GetComponent<Recorder>();
    EXPECT_EQ(ra->number, 7);
    EXPECT_EQ(ra->label, "hi");
    EXPECT_EQ(ra->other.Get(), b->GetComponent<Recorder>());
    EXPECT_EQ(b->GetComponent<Recorder>()->target.Get(), runtime->Find("A/Kid"));
    EXPECT_TRUE(b->CompareTag("Player"));
    // Yaw 90 turns forward to the right: the child one unit ahead sits one unit to the right.
    Vec3 kid = runtime->Find("A/Kid")->GetTransform().Position();
    // A stands at (1, 2, 3) and the child's local (0, 0, 1) turns into (1, 0, 0), so x is 1 + 1 =
    // 2 and z stays 3.
    EXPECT_NEAR(kid.x, 2, 1e-5);
    EXPECT_NEAR(kid.z, 3, 1e-5);
}

TEST_F(SceneFileTest, TemplatesNestTakeOverridesAndKeepTheirReferencesLocal) {
    WriteTemplate("Props/Leg", R"({"object": {"name": "Leg", "scale": [0.1, 1, 0.1]}})");
    WriteTemplate("Props/Table", R"({"object": {
        "name": "Table",
        "components": [{"type": "Recorder", "fields": {"number": 1, "target": {"ref": "top"}}}],
        "children": [
          {"id": "top", "name": "Top", "position": [0, 1, 0]},
          {"template": "Props/Leg", "name": "Leg1", "position": [0.5, 0, 0.5]}
        ]}})");
    // An override key is a path of names below the placed object, a colon, then a property or
    // Component.field; an empty path, as in ":Recorder.number", means the placed object itself.
    // References go by id instead: "t2/top" is the part with id top inside the copy with id t2.
    WriteScene("Kitchen", R"({"objects": [
        {"id": "t1", "template": "Props/Table", "name": "Table1", "position": [10, 0, 0]},
        {"id": "t2", "template": "Props/Table", "name": "Table2",
         "overrides": {":Recorder.number": 2, "Top:position": [0, 2, 0], "Leg1:scale": [1, 1, 1]}},
        {"name": "Watcher", "components": [{"type": "Recorder", "fields": {"target": {"ref": "t2/top"}}}]}
      ]})");
    runtime->LoadSceneNow("Kitchen");
    SceneObject* t1 = runtime->Find("Table1");
    SceneObject* t2 = runtime->Find("Table2");
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(t1->GetComponent<Recorder>()->number, 1);
    EXPECT_EQ(t2->GetComponent<Recorder>()->number, 2);
    EXPECT_EQ(t1->GetComponent<Recorder>()->target.Get(), runtime->Find("Table1/Top")) << "each copy refers to its own part";
    EXPECT_EQ(t2->GetComponent<Recorder>()->target.Get(), runtime->Find("Table2/Top"));
    EXPECT_FLOAT_EQ(runtime->Find("Table2/Top")->GetTransform().LocalPosition().y, 2);
    EXPECT_FLOAT_EQ(runtime->Find("Table1/Leg1")->GetTransform().LocalScale().x, 0.1f);
    EXPECT_FLOAT_EQ(runtime->Find("Table2/Leg1")->GetTransform().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(runtime->Find("Table1/Top")->GetTransform().Position().x, 10);
    EXPECT_EQ(runtime->Find("Watcher")->GetComponent<Recorder>()->target.Get(), runtime->Find("Table2/Top"));
}

TEST_F(SceneFileTest, InstantiateBuildsACopyAndRefusesABrokenTemplate) {
    WriteTemplate("Prefabs/Meal", R"({"object": {"name": "Meal", "components": [{"type": "Recorder", "fields": {"other": {"ref": "self"}}}], "id": "self"}})");
    WriteTemplate("Prefabs/Broken", R"({"object": {"name": "Broken", "components": [{"type": "Nope"}]}})");
    SceneObject& hand = runtime->CreateObject("hand");
    // The parent's scale of 2 tells the two ways of placing apart: a local scale of 1 comes out as
    // 2 in the world, while keeping a world scale of 1 takes a local 0.5.
    hand.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject* meal = runtime->Instantiate("Prefabs/Meal", &hand.GetTransform());
    ASSERT_NE(meal, nullptr);
    EXPECT_EQ(meal->GetTransform().Parent(), &hand.GetTransform());
    EXPECT_EQ(meal->GetComponent<Recorder>()->other.Get(), meal->GetComponent<Recorder>());
    EXPECT_FLOAT_EQ(meal->GetTransform().LossyScale().x, 2) << "takes the parent's space";
    auto tmpl = Resources::Load<Template>("Prefabs/Meal");
    SceneObject* kept = runtime->Instantiate(*tmpl, &hand.GetTransform(), true);
    EXPECT_FLOAT_EQ(kept->GetTransform().LossyScale().x, 1) << "keeps its world-space scale";

    LogCapture log;
    EXPECT_EQ(runtime->Instantiate("Prefabs/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken"));
    EXPECT_TRUE(log.Contains("Nope"));
    EXPECT_EQ(runtime->Find("Broken"), nullptr) << "nothing half-built is left behind";
    // The first try logs the missing path; the second returns null again but adds no line, so the
    // count stays at 1.
    EXPECT_EQ(runtime->Instantiate("Prefabs/Absent"), nullptr);
    EXPECT_EQ(log.CountContaining("Prefabs/Absent"), 1);
    EXPECT_EQ(runtime->Instantiate("Prefabs/Absent"), nullptr);
    EXPECT_EQ(log.CountContaining("Prefabs/Absent"), 1) << "a missing resource warns once";
}

// One broken scene. `name` becomes part of the test's name, so gtest needs it unique and made of
// letters, digits and underscores; `mustMention` lists the words the error message has to hold.
struct BadScene {
    const char* name;
    const char* json;
    std::vector<std::string> mustMention;
};

class BadSceneTest : public CoreFixture, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, IsRefusedNamingFileObjectAndField) {
    const BadScene& c = GetParam();
    WriteScene("Bad", c.json);
    try {
        runtime->LoadSceneNow("Bad");
        FAIL() << "loaded a broken scene";
    } catch (const LoadError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
        for (auto& needle : c.mustMention) EXPECT_NE(message.find(needle), std::string::npos) << message;
    }
    EXPECT_TRUE(runtime->ActiveScene().Objects().empty());
    EXPECT_TRUE(Recorder::Journal().empty()) << "no hook ran on a refused scene";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadScene{"syntax", "{\"objects\": [\n {\"name\": \"A\",,}\n]}", {"line 2"}},
        BadScene{"unknownComponent", R"({"objects": [{"name": "Lamp", "components": [{"type": "Glow"}]}]})", {"Lamp", "Glow"}},
        BadScene{"unknownField", R"({"objects": [{"name": "Lamp", "components": [{"type": "Recorder", "fields": {"colour": 1}}]}]})", {"Lamp", "Recorder", "colour"}},
        BadScene{"wrongType", R"({"objects": [{"name": "Lamp", "components": [{"type": "Recorder", "fields": {"number": "seven"}}]}]})", {"Lamp", "number", "integer"}},
        BadScene{"dangling", R"({"objects": [{"name": "Lamp", "components": [{"type": "Recorder", "fields": {"other": {"ref": "ghost"}}}]}]})", {"Lamp", "other", "ghost"}},
        BadScene{"missingMethod", R"({"objects": [{"id": "l", "name": "Lamp", "components": [{"type": "Recorder", "fields": {"onPing": [{"target": {"ref": "l"}, "component": "Recorder", "method": "Explode"}]}}]}]})", {"Lamp", "onPing", "Explode"}},
        BadScene{"unknownKey", R"({"objects": [{"name": "Lamp", "colour": 1}]})", {"Lamp", "colour"}},
        BadScene{"missingTemplate", R"({"objects": [{"name": "Lamp", "template": "Props/NoLamp"}]})", {"Props/NoLamp"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFileTest, AuthoredListenersCallTheirMethodsAndCanBeSwitchedOff) {
    // An entry with no `component` calls the target object itself, here SetActive on Door. The
    // second entry is authored but disabled, so it must load without being called.
    WriteScene("Events", R"({"objects": [
        {"id": "src", "name": "Button", "components": [{"type": "Recorder", "fields": {"onPing": [
            {"target": {"ref": "dst"}, "component": "Recorder", "method": "Say", "arg": "one"},
            {"target": {"ref": "dst"}, "component": "Recorder", "method": "Count", "arg": 3, "enabled": false},
            {"target": {"ref": "dst"}, "component": "Recorder", "method": "Count", "arg": 4},
            {"target": {"ref": "dst"}, "method": "SetActive", "arg": false}
        ]}}]},
        {"id": "dst", "name": "Door", "components": [{"type": "Recorder"}]}
      ]})");
    runtime->LoadSceneNow("Events");
    auto* button = runtime->Find("Button")->GetComponent<Recorder>();
    int runtimeCalls = 0;
    button->onPing.AddListener([&] { ++runtimeCalls; });
    // Loading may already have put hook calls in the journal; clearing it leaves just what Invoke
    // causes.
    Recorder::Journal().clear();
    button->onPing.Invoke();
    // Authored listeners run in file order, so OnDisable comes last: it is the effect of the
    // closing SetActive(false). The lambda writes nothing here and is counted on its own.
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"Door:Say one", "Door:Count 4", "Door:OnDisable"}));
    EXPECT_EQ(runtimeCalls, 1);
    // Door was only switched off, not destroyed; Find passes over inactive objects.
    EXPECT_EQ(runtime->Find("Door"), nullptr);
}

TEST_F(SceneFileTest, SceneNamesArePlainNamesNeverPaths) {
    // Room has to exist, since names such as "./Room" would lead to its file if they were joined
    // to a folder as a path. They must be refused for their form, not for want of a file.
    WriteScene("Room", R"({"objects": [{"name": "Lamp"}]})");
    EXPECT_TRUE(SceneManager::SceneExists("Room"));
    for (const char* name : {"../scenes/Room", "scenes/../Room", "./Room", "/Room",
                             "Room\\..\\Room", "", "Ro om", "Room\n", "..", "Room.json"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SceneManager::SceneExists(name));
        EXPECT_THROW(runtime->LoadSceneNow(name), LoadError);
    }
    EXPECT_TRUE(runtime->ActiveScene().Objects().empty());
}
