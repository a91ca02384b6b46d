// The content-fuzz regression set: tests/fixtures/content/assets holds one small file per
// authoring mistake (they are also seeds for fuzzing the loaders). Each is loaded the way the
// game loads it and must be refused with one message naming the file, the object and the
// field, leaving nothing built; none may crash the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "game/GameRuntime.h"
#include "game/framework/ContentFiles.h"
#include "platform/anim/AnimController.h"
#include "platform/anim/TimelineAsset.h"
#include "platform/core/ContentJson.h"
#include "platform/render/PostProfileAsset.h"

using namespace Engine;

namespace {

// The runtime gets this folder as its assets root, so the names in the table resolve beneath it:
// scenes under scenes/, everything else under resources/.
const std::filesystem::path kFixtures =
    std::filesystem::path(DUSK_SOURCE_DIR) / "tests" / "fixtures" / "content" / "assets";

// The kind decides how Refusal loads a row and which folder and suffix the last fixture test
// expects for its file. A new kind needs a branch in both places; in the file-name expression it
// would otherwise fall through to resources/ and plain .json, which is right only for Template and
// Profile.
enum class Kind { Scene, Template, Timeline, Controller, Profile };

struct Mistake {
    Kind kind;
    // Written without folder or suffix, as the loaders take it: the Timeline
    // "Fixtures/TracksAsText" stands for resources/Fixtures/TracksAsText.timeline.json.
    const char* name;  // the scene name or the resource path
    // Each string must occur somewhere in the message, in no particular order. Where the wording
    // between the parts matters, they go into a single string, as the row
    // InstancePositionBeyondFloat does with file, object and field.
    std::vector<std::string> mentions;
};

// One mistake a line.
// clang-format off
const Mistake kMistakes[] = {
    {Kind::Scene, "NameIsNumber", {"NameIsNumber.json", "object 'lamp'", "field 'name'"}},
    {Kind::Scene, "NameIsList", {"NameIsList.json", "object 'lamp'", "field 'name'"}},
    {Kind::Scene, "InstanceIdIsNumber", {"InstanceIdIsNumber.json", "object 'Bed'", "field 'id'"}},
    {Kind::Scene, "PositionBeyondDouble", {"PositionBeyondDouble.json", "line 2", "object 'Lamp'", "objects[0].position[1]"}},
    {Kind::Scene, "PositionBeyondFloat", {"PositionBeyondFloat.json", "object 'Lamp'", "field 'position'", "too large"}},
    {Kind::Scene, "InstancePositionBeyondFloat", {"InstancePositionBeyondFloat.json: object 'Bed', field 'position'", "too large"}},
    {Kind::Scene, "LayerBeyondInt", {"LayerBeyondInt.json", "object 'Lamp'", "field 'layer'", "too large"}},
    {Kind::Scene, "TargetWithoutRef", {"TargetWithoutRef.json", "object 'Button'", "onClick[0].target"}},
    {Kind::Scene, "TargetIsText", {"TargetIsText.json", "object 'Button'", "onClick[0].target"}},
    {Kind::Scene, "MethodIsNumber", {"MethodIsNumber.json", "object 'Button'", "onClick[0].method"}},
    {Kind::Scene, "ArgWrongType", {"ArgWrongType.json", "object 'Button'", "onClick[0].arg"}},
    {Kind::Scene, "OverrideBesideNumberedChild", {"OverrideBesideNumberedChild.json", "Fixtures/NumberedChild", "field 'name'"}},
    {Kind::Scene, "OverrideIntoBadFields", {"OverrideIntoBadFields.json", "object 'Cabinet'", "overrides.Hinge:Door.anim"}},
    {Kind::Scene, "OverridesAsList", {"OverridesAsList.json", "object 'Bed'", "overrides"}},
    {Kind::Scene, "ChildrenTooDeep", {"ChildrenTooDeep.json", "children[0]", "deeper than"}},
    {Kind::Scene, "TemplatesTooTall", {"TemplatesTooTall.json", "Fixtures/TowerBottom", "deeper than"}},
    {Kind::Scene, "TemplateCycle", {"TemplateCycle.json", "field 'template'", "Fixtures/CycleA -> Fixtures/CycleB -> Fixtures/CycleA"}},
    {Kind::Scene, "MissingTemplate", {"MissingTemplate.json", "object 'Ghost'", "field 'template'", "'Fixtures/Nowhere'"}},
    {Kind::Scene, "DanglingReference", {"DanglingReference.json", "object 'Door'", "field 'anim'", "'ghost'"}},
    {Kind::Scene, "UnknownComponent", {"UnknownComponent.json", "object 'Lamp'", "'Glow'", "unknown component type"}},
    {Kind::Scene, "ComponentTypeIsNumber", {"ComponentTypeIsNumber.json", "object 'Lamp'", "\"type\""}},
    {Kind::Scene, "FieldsAsList", {"FieldsAsList.json", "object 'Door'", "component 'Door'", "\"fields\""}},
    {Kind::Scene, "IdUsedTwice", {"IdUsedTwice.json", "object 'Door2'", "'door' is used twice"}},
    {Kind::Scene, "ChildrenAsObject", {"ChildrenAsObject.json", "object 'Lamp'", "\"children\""}},
    {Kind::Scene, "ObjectsAsObject", {"ObjectsAsObject.json", "\"objects\""}},
    {Kind::Scene, "NotAnObject", {"NotAnObject.json", "JSON object"}},
    {Kind::Scene, "Truncated", {"Truncated.json", "line 23", "objects[1]", "syntax error"}},
    {Kind::Scene, "ModelIsMissing", {"ModelIsMissing.json", "object 'Doll'", "field 'model'", "models/Nowhere.glb: no such model file"}},
    {Kind::Template, "Fixtures/NameIsNumber", {"Fixtures/NameIsNumber.json", "field 'name'", "found 12"}},
    {Kind::Template, "Fixtures/RefWithoutId", {"Fixtures/RefWithoutId.json", "object 'Chair'", "field 'anim'", "an id"}},
    {Kind::Template, "Fixtures/CycleA", {"Fixtures/CycleA.json", "Fixtures/CycleA -> Fixtures/CycleB -> Fixtures/CycleA"}},
    {Kind::Timeline, "Fixtures/DurationBeyondFloat", {"Fixtures/DurationBeyondFloat.timeline.json", "field 'duration'", "too large"}},
    {Kind::Timeline, "Fixtures/TracksAsText", {"Fixtures/TracksAsText.timeline.json", "field 'tracks'"}},
    {Kind::Timeline, "Fixtures/Truncated", {"Fixtures/Truncated.timeline.json", "line 1", "field 'tracks[0]'"}},
    {Kind::Controller, "Fixtures/SpeedAsText", {"Fixtures/SpeedAsText.anim.json", "states.Idle.speed"}},
    {Kind::Controller, "Fixtures/BlendPointBeyondFloat", {"Fixtures/BlendPointBeyondFloat.anim.json", "motions[0].at", "too large"}},
    {Kind::Profile, "PostProfiles/ExposureBeyondFloat", {"PostProfiles/ExposureBeyondFloat.json", "\"exposure\""}},
    {Kind::Profile, "PostProfiles/Truncated", {"PostProfiles/Truncated.json", "line 1", "object 'Broken'", "syntax error"}},
    {Kind::Profile, "PostProfiles/TooDeep", {"PostProfiles/TooDeep.json", "field 'name[0]", "deeper than"}},
};
// clang-format on

class ContentFilesTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so tests do not share a runtime, but all the
    // rows tried within one test do.
    void SetUp() override {
        RuntimeOptions o;
        o.assetsDir = kFixtures;
        o.runStartHooks = false;
        runtime = Dusklore::CreateGameRuntime(std::move(o));
    }

    // Loads one mistake as the game would; returns what the game said about it.
    std::string Refusal(const Mistake& m) {
        // A scene reports its refusal by throwing LoadError, while the other kinds return nothing
        // and write to the log, so the two need separate paths. An exception of another type is
        // not caught here and fails the test.
        if (m.kind == Kind::Scene) {
            try {
                runtime->LoadSceneNow(m.name);
            } catch (const LoadError& e) {
                // Returned without an added newline; the caller's count of newlines relies on
                // that.
                return e.what();
            }
            // An empty result means the mistake was accepted.
            return {};
        }
        // Must exist before the load below, or the error line would be written with nobody
        // collecting it.
        LogCapture log;
        bool refused = false;
        switch (m.kind) {
            case Kind::Template:
                refused = runtime->Instantiate(m.name) == nullptr;
                break;
            case Kind::Timeline:
                refused = !Resources::Load<TimelineAsset>(m.name);
                break;
            case Kind::Controller:
                refused = !Resources::Load<AnimController>(m.name);
                break;
            case Kind::Profile:
                refused = !Resources::Load<PostProfileAsset>(m.name);
                break;
            // Scenes have already returned above; the case is here so that the switch names every
            // kind.
            case Kind::Scene:
                break;
        }
        std::string said;
        // Only errors count, and each gets a newline, so two logged errors give two newlines and
        // fail the caller's "one message" check.
        for (auto& [level, line] : log.Lines())
            if (level == LogLevel::Error) said += line + "\n";
        // A load that succeeds gives an empty string even if it logged an error, and so does a
        // refusal that logged none. Both therefore fail as "accepted": a refusal has to come with
        // its message.
        return refused ? said : std::string();
    }

    std::unique_ptr<Runtime> runtime;
};

TEST_F(ContentFilesTest, EveryMistakeIsRefusedNamingFileObjectAndField) {
    for (const Mistake& m : kMistakes) {
        SCOPED_TRACE(m.name);
        const std::string message = Refusal(m);
        // Ends the whole test at the first accepted row, since the checks below need a message to
        // look at. Those only record a failure and let the remaining rows run.
        ASSERT_FALSE(message.empty()) << "accepted";
        for (const std::string& needle : m.mentions)
            EXPECT_NE(message.find(needle), std::string::npos) << message;
        // The JSON library starts its own exception texts with this, so finding it means a raw
        // library message got through.
        EXPECT_EQ(message.find("json.exception"), std::string::npos)
            << "says it in the game's words: " << message;
        // Refusal ends each logged line with a newline but leaves a scene's text as thrown, hence
        // one for the logged kinds and none for scenes.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), m.kind == Kind::Scene ? 0 : 1)
            << "one message: " << message;
        // Looked at after every row, so leftovers are reported under the row that made them.
        EXPECT_TRUE(runtime->ActiveScene().Objects().empty())
            << "nothing half-built is left behind";
    }
}

// The counterpart to the refusals: a loader that turned everything away would pass the test above
// but fail here.
TEST_F(ContentFilesTest, TheSoundFilesBesideTheMistakesLoad) {
    runtime->LoadSceneNow("Sound");
    EXPECT_NE(runtime->Find("Bed/Pillow"), nullptr);
    EXPECT_TRUE(Resources::Load<TimelineAsset>("Fixtures/Sound"));
}

TEST_F(ContentFilesTest, NestingTensOfThousandsDeepIsRefusedWithoutOverflowingTheStack) {
    std::string deep = R"({"objects": [)";
    // Each turn opens an object and a list, so the text nests 100,000 levels inside the outer two.
    // The loop after it closes them all, which leaves the JSON well formed and its depth the only
    // reason to refuse it.
    for (int i = 0; i < 50000; ++i) deep += R"({"name": "Box", "children": [)";
    for (int i = 0; i < 50000; ++i) deep += "]}";
    deep += "]}";
    try {
        // The text is parsed straight from memory; "Deep.json" is only the name the message should
        // carry.
        ParseContent(deep, "Deep.json");
        FAIL() << "parsed";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("Deep.json"), std::string::npos) << e.what();
        // The name stands before "children" in each object, so it has already been read when the
        // depth limit stops the parse.
        EXPECT_NE(std::string(e.what()).find("object 'Box'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("deeper than"), std::string::npos) << e.what();
    }
}

TEST_F(ContentFilesTest, TheCheckNamesEveryBrokenFileAndNoSoundOne) {
    std::ostringstream out;
    Dusklore::ContentFilesReport report = Dusklore::CheckContentFiles(*runtime, out);
    std::set<std::string> broken;
    // A set, because one file may have several errors and the checks below only ask whether it is
    // listed.
    for (auto& e : report.errors) broken.insert(e.file);
    for (const Mistake& m : kMistakes) {
        const std::string file =
            m.kind == Kind::Scene        ? std::string("scenes/") + m.name + ".json"
            : m.kind == Kind::Timeline   ? std::string("resources/") + m.name + ".timeline.json"
            : m.kind == Kind::Controller ? std::string("resources/") + m.name + ".anim.json"
                                         : std::string("resources/") + m.name + ".json";
        EXPECT_TRUE(broken.count(file)) << file << " passed the check\n" << out.str();
    }
    EXPECT_TRUE(broken.count("models/CutShort.glb")) << "a model no scene names yet\n" << out.str();
    // TowerBottom appears in the message for the scene TemplatesTooTall, yet as a file of its own
    // it must not be listed.
    for (const char* sound :
         {"scenes/Sound.json", "resources/Fixtures/Bed.json",
          "resources/Fixtures/Sound.timeline.json", "resources/Fixtures/TowerBottom.json"})
        EXPECT_FALSE(broken.count(sound)) << sound << "\n" << out.str();
    EXPECT_FALSE(report.Passed());
    // The printed number is that of the error entries, not of the distinct files gathered in the
    // set above.
    EXPECT_NE(out.str().find("broken=" + std::to_string(report.errors.size())), std::string::npos)
        << out.str();
}

// Stands outside the fixture because it needs a runtime over the game's real assets folder.
TEST(ShippedContentFilesTest, EverySceneAndResourceOfTheGameLoads) {
    RuntimeOptions o;
    o.assetsDir = std::filesystem::path(DUSK_SOURCE_DIR) / "assets";
    o.runStartHooks = false;
    auto runtime = Dusklore::CreateGameRuntime(std::move(o));
    std::ostringstream out;
    Dusklore::ContentFilesReport report = Dusklore::CheckContentFiles(*runtime, out);
    EXPECT_TRUE(report.Passed()) << out.str();
    // Without a lower bound, a wrong folder in which nothing was found to check could pass as
    // well.
    EXPECT_GT(report.checked, 100) << out.str();
}

}  // namespace
