/*
 * Checks which component Singleton hands out as instances are created, hidden, duplicated and
 * replaced by a scene change. Managers come either from Make, which builds them directly, or from
 * scene files loaded through the registry, and Instance is then asked for the current one. What it
 * returns depends on the order of creation, activation and lookup, so the order of calls in each
 * test is the thing being tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/framework/Singleton.h"
#include "platform/core/CoreTypes.h"

using namespace Engine;

namespace {

// A minimal singleton type; the id is there to tell one instance from another.
class Manager : public Dusklore::Singleton<Manager> {
public:
    int id = 0;
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("dusk-singleton-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "assets" / "scenes");
        std::filesystem::create_directories(root / "assets" / "resources");
        RegisterCoreTypes(Registry::Global());
        // The registry is global and outlives each test, so the type is registered on the first
        // set-up and found on later ones.
        if (!Registry::Global().Find("Manager")) Registry::Global().Component<Manager>("Manager").Field("id", &Manager::id);
        RuntimeOptions o;
        o.assetsDir = root / "assets";
        o.runStartHooks = false;
        runtime = std::make_unique<Runtime>(std::move(o));
    }
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(root);
    }
    void WriteScene(const std::string& name, const std::string& json) {
        std::ofstream(root / "assets" / "scenes" / (name + ".json")) << json;
    }
    // The active state is set before the component is added, so with active false the manager is
    // created on a hidden object and does not register itself.
    Manager& Make(int id, bool active = true) {
        std::string name = "manager";
        name += std::to_string(id);
        SceneObject& o = runtime->CreateObject(name);
        o.SetActive(active);
        Manager& m = o.AddComponent<Manager>();
        m.id = id;
        return m;
    }
    std::filesystem::path root;
    std::unique_ptr<Runtime> runtime;
};

}  // namespace

TEST_F(SingletonTest, NoneUntilOneExistsThenTheNewOne) {
    // Asking too early must not fix the answer: the null result here does not stop the manager
    // made next from being returned.
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager& m = Make(1);
    EXPECT_EQ(Manager::Instance(), &m);
}

TEST_F(SingletonTest, TheFirstCreatedWinsAndTheSecondStaysAliveUnregistered) {
    Manager& first = Make(1);
    Manager& second = Make(2);
    // The frames give a duplicate time to be removed if anything were going to do so.
    runtime->StepFrames(2);
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_TRUE(second.IsAlive()) << "duplicates are never destroyed";
    EXPECT_EQ(second.id, 2);
}

TEST_F(SingletonTest, AnEarlierLookupCanFindTheOtherOne) {
    Manager& inactive = Make(1, false);
    Manager& active = Make(2);
    // Created while its object was hidden, the first has not registered; a lookup finds
    // the active one, and the first stays unregistered when it wakes.
    EXPECT_EQ(Manager::Instance(), &active);
    // Waking the first manager must not take the place of the one already found.
    inactive.Owner().SetActive(true);
    EXPECT_EQ(Manager::Instance(), &active);
}

TEST_F(SingletonTest, AfterASceneChangeTheNewScenesManagerIsFound) {
    WriteScene("A", R"({"objects": [{"name": "mgr", "components": [{"type": "Manager", "fields": {"id": 10}}]}]})");
    WriteScene("B", R"({"objects": [{"name": "mgr", "components": [{"type": "Manager", "fields": {"id": 20}}]}]})");
    runtime->LoadSceneNow("A");
    ASSERT_NE(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance()->id, 10);
    // This request is carried out by the step that follows, unlike LoadSceneNow above. After it
    // the lookup must give the new scene's manager, not a leftover pointer to the old one.
    SceneManager::LoadScene("B");
    runtime->Step(1.0f / 60);
    ASSERT_NE(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance()->id, 20);
}

// A hidden manager neither registers on creation nor turns up in the search, so the result is null
// even though one exists.
TEST_F(SingletonTest, InactiveManagersAreNotFound) {
    Make(1, false);
    EXPECT_EQ(Manager::Instance(), nullptr);
}
