// A load that fails during play: a chapter scene or a cutscene file with a mistake in it
// (the files of the content-fuzz set) takes the player back to the main menu with a short
// notice, keeps the saved progress, and logs the loader's message naming file and field.

#include <filesystem>

#include "game/GameFixture.h"
#include "game/dialogue/UiText.h"
#include "game/framework/SettingsKeys.h"
#include "game/menus/LoadFailureReturn.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/core/Log.h"
#include "platform/ui/TextLabel.h"

using namespace Engine;
using namespace Dusklore;

namespace {

const std::filesystem::path kSource = DUSK_SOURCE_DIR;

// Starts each test in a working GameScene1 with a minimal main menu to return to and progress
// already stored. A test then puts one broken file in place, asks for it, and checks where the
// player ends up.
class LoadFailureReturnTest : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The notice's layout comes from the source tree, so the object path checked below is that
        // of the real layout.
        Copy("assets/resources/UI/LoadFailureNotice.json",
             "assets/resources/UI/LoadFailureNotice.json");
        WriteFile("assets/scenes/MainMenu.json", R"({"objects": [{"name": "Menu"}]})");
        WriteFile(
            "assets/scenes/GameScene1.json",
            R"({"objects": [{"name": "Director", "components": [{"type": "TimelinePlayer"}]}]})");
        runtime->LoadSceneNow("GameScene1");
        Settings::SetString(SettingsKeys::GameProgress, "GameScene1");
        Frames(1);
    }
    void Copy(const std::string& from, const std::string& to) {
        // The copy throws if the target already exists, so each target can be copied only once in
        // a test.
        std::filesystem::create_directories((root / to).parent_path());
        std::filesystem::copy_file(kSource / from, root / to);
    }
    // Searches the kept scene, which is separate from the active one, so the notice can stay up
    // while the menu replaces the chapter. Gives null when there is none.
    SceneObject* Notice() {
        for (auto& o : runtime->KeptScene().Objects())
            if (o->name == "LoadFailureNotice") return o.get();
        return nullptr;
    }
    void ExpectBackAtTheMainMenuWithTheNotice() {
        EXPECT_EQ(SceneManager::ActiveScene().Name(), "MainMenu");
        EXPECT_EQ(Settings::GetString(SettingsKeys::GameProgress, ""), "GameScene1")
            << "progress kept";
        SceneObject* notice = Notice();
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->ActiveInHierarchy());
        SceneObject* message = runtime->Find("LoadFailureNotice/Panel/Message");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetComponent<TextLabel>()->Text(),
                  UiText::Get(LoadFailureNotice::TextKey));
    }
};

TEST_F(LoadFailureReturnTest, ABrokenChapterSceneGoesBackToTheMainMenuWithANotice) {
    // The broken file is stored under a chapter's name, and that is the name the log has to give.
    Copy("tests/fixtures/content/assets/scenes/PositionBeyondFloat.json",
         "assets/scenes/GameScene2.json");
    LogCapture log;
    SceneManager::LoadScene("GameScene2");
    // Leaves room for the failed load and for the menu load that follows it.
    Frames(3);
    ExpectBackAtTheMainMenuWithTheNotice();
    EXPECT_TRUE(log.Contains("GameScene2.json: object 'Lamp', field 'position'"))
        << "the log names file and field";

    // The duration is read from a default notice, so the test follows a change to it.
    runtime->Simulate(LoadFailureNotice{}.seconds + 0.5f);
    EXPECT_FALSE(Notice()->ActiveInHierarchy()) << "the notice goes after a few seconds";
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "MainMenu") << "and the menu stays";
}

TEST_F(LoadFailureReturnTest, ABrokenCutsceneGoesBackToTheMainMenuWithANotice) {
    Copy("tests/fixtures/content/assets/resources/Fixtures/Truncated.timeline.json",
         "assets/resources/Timeline/Scene2.timeline.json");
    LogCapture log;
    // The scene itself is sound and the failure comes from a component asking for a file during
    // play, yet it has to end the same way as a broken scene.
    runtime->Find("Director")->GetComponent<TimelinePlayer>()->Play(std::string("Scene2"));
    Frames(3);
    ExpectBackAtTheMainMenuWithTheNotice();
    EXPECT_TRUE(log.Contains("Timeline/Scene2.timeline.json: line 1")) << "the log names the file";
}

TEST_F(LoadFailureReturnTest, AMainMenuThatCannotBeLoadedLeavesTheSceneUpAndSaysSo) {
    // A number where the name should be text makes the menu itself fail, so the usual way back is
    // closed and the current scene has to remain.
    WriteFile("assets/scenes/MainMenu.json", R"({"objects": [{"name": 5}]})");
    SceneManager::LoadScene("MainMenu");
    Frames(3);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "GameScene1") << "no loop of failed loads";
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(Notice()->ActiveInHierarchy());
}

}  // namespace
