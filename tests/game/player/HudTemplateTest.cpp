/*
 * Checks the HUD and dialogue templates as the game ships them, in a runtime that keeps its config
 * and state in a temporary folder. The start hooks are off, so each test calls the spawner itself
 * and then finds what it made through the singletons. One test replaces the runtime with one whose
 * assets hold no template.
 */
#include <gtest/gtest.h>

#include "game/GameRuntime.h"
#include "game/dialogue/DialogueSystem.h"
#include "game/player/GameControlManager.h"
#include "game/player/GameHints.h"
#include "game/player/WatchAdController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"

using namespace Engine;
using namespace Dusklore;

namespace {

// The shipped templates, loaded from the game's own assets folder.
class HudTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() / ("dusk-hudtmpl-" + std::to_string(::getpid()));
        RuntimeOptions o;
        o.configDir = root / "config";
        o.stateDir = root / "state";
        o.assetsDir = std::filesystem::path(DUSK_SOURCE_DIR) / "assets";
        o.extraResourceDirs.push_back(std::filesystem::path(DUSK_BINARY_DIR) / "generated" / "resources");
        // Without this the spawner could run before a test has its log capture in place.
        o.runStartHooks = false;
        runtime = CreateGameRuntime(std::move(o));
    }
    void TearDown() override {
        // The runtime goes first, so nothing is still using the folder when it is deleted.
        runtime.reset();
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::unique_ptr<Runtime> runtime;
};

}  // namespace

TEST_F(HudTemplateTest, TheSpawnerCreatesTheWholeHudOnceBeforeTheFirstScene) {
    LogCapture log;
    GameControlsSpawner::OnRuntimeInitialized(*runtime);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(log.Contains("GameControlsManager is Loaded"));
    GameControlManager* hud = GameControlManager::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->container && hud->Cfg && hud->Controls && hud->Hud && hud->ControlsMovement && hud->NextBtn &&
                hud->Actionbtn && hud->adController);
    EXPECT_FALSE(hud->NextBtn->ActiveSelf());
    EXPECT_FALSE(hud->Actionbtn->ActiveSelf()) << "the action button shows only while something is under the ray";
    ASSERT_NE(WatchAdController::Instance(), nullptr);
    ASSERT_NE(GameHintManager::Instance(), nullptr);
    EXPECT_FALSE(GameHintManager::Instance()->m_HintButton->Owner().ActiveSelf());
    SceneObject* warning = runtime->Find("Warning");
    ASSERT_NE(warning, nullptr) << "the warning notice must be an active object named Warning";
    auto* anim = warning->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->HasState("Display"));
    runtime->StepFrames(2);
    // An object that is its own root has no parent, so it can't disappear along with one.
    EXPECT_EQ(&hud->Owner().GetTransform().Root().Owner(), &hud->Owner());
    EXPECT_EQ(hud->Owner().GetScene(), &runtime->KeptScene()) << "the HUD survives scene loads";
}

TEST_F(HudTemplateTest, WithoutTheTemplateTheSpawnerSaysSoAndGoesOn) {
    RuntimeOptions o;
    // The runtime from SetUp is destroyed before its replacement is made, so the two never exist
    // side by side.
    runtime.reset();
    o.runStartHooks = false;
    o.assetsDir = root / "empty";
    // The resources folder exists but is empty, so the template is what the spawner fails to find,
    // not the folder.
    std::filesystem::create_directories(root / "empty" / "resources");
    runtime = CreateGameRuntime(std::move(o));
    LogCapture log;
    GameControlsSpawner::OnRuntimeInitialized(*runtime);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("\"GameControlsManager\" is missing"));
    // The closing message appears even when nothing was created, so it is no proof of a HUD; the
    // null instance below is what tells.
    EXPECT_TRUE(log.Contains("GameControlsManager is Loaded"));
    EXPECT_EQ(GameControlManager::Instance(), nullptr);
}

TEST_F(HudTemplateTest, TheDialogueBoxShowsALineAndItsNextButton) {
    GameControlsSpawner::OnRuntimeInitialized(*runtime);
    SceneObject* box = runtime->Instantiate("UI/Dialogue");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name, "Dialogue");
    auto* dialogue = box->GetComponent<DialogueSystem>();
    ASSERT_TRUE(dialogue && dialogue->_text && dialogue->background && dialogue->source);
    // A counter rather than a flag, so a callback that ran twice would fail the test too.
    int done = 0;
    dialogue->StartDialogue(9, 9, [&] { ++done; });
    // The button is up as soon as StartDialogue returns, before any frame has run.
    EXPECT_TRUE(GameControlManager::Instance()->NextBtn->ActiveSelf());
    runtime->StepFrames(30);
    runtime->GetSubsystem<ScriptedInput>()->Now().Tap(KeyCode::Return);
    runtime->StepFrames(1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(GameControlManager::Instance()->NextBtn->ActiveSelf());
}
