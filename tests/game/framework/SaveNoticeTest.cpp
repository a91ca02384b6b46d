/*
 * Checks the notice that tells the player when progress is not being saved, either because a write
 * failed or because another copy of the game holds the config folder. Each test starts a runtime
 * with the notice, brings about one of these states, and after some frames reads the notice's key
 * and its visible text. The injected write failure stays on until it is set back to 0.
 */
#include <cerrno>

#include "game/GameFixture.h"
#include "game/dialogue/UiText.h"
#include "game/framework/SaveNotice.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Settings.h"
#include "platform/ui/TextLabel.h"

namespace {

class SaveNoticeTest : public GameTest::GameFixture {
protected:
    void TearDown() override {
        // Cleared before the base teardown, so that nothing written there or in a later test
        // fails.
        Engine::InjectWriteFailureForTests(0);
        GameFixture::TearDown();
    }
    // A new run of the game with the notice as the game makes it.
    void Start() {
        StartRuntime();
        Dusklore::SaveNotice::OnRuntimeInitialized(*runtime);
        notice = runtime->FindObjectOfType<Dusklore::SaveNotice>();
        ASSERT_NE(notice, nullptr);
    }
    // Text left in a hidden label counts as nothing shown.
    std::string Shown() {
        auto* label = notice->Owner().GetComponentInChildren<Engine::TextLabel>(true);
        return label->Owner().ActiveInHierarchy() ? label->Text() : "";
    }
    Dusklore::SaveNotice* notice = nullptr;
};

TEST_F(SaveNoticeTest, AFailedSaveIsShownOnceForAFewSeconds) {
    Start();
    Engine::Settings::SetString("GameProgress", "GameScene2");
    Frames(3);
    EXPECT_EQ(Shown(), "") << "saving works: nothing to say";

    Engine::InjectWriteFailureForTests(ENOSPC);
    Engine::Settings::SetString("GameProgress", "GameScene3");
    Frames(2);
    EXPECT_EQ(notice->ShownKey(), Dusklore::SaveNotice::kNotSaved);
    EXPECT_EQ(Shown(), Dusklore::UiText::Get(Dusklore::SaveNotice::kNotSaved));
    Engine::Time::SetTimeScale(0);  // the pause menu stops game time, not the notice
    // Runs a tenth of a second past the notice's own duration, at 60 frames a second.
    Frames(static_cast<int>((notice->shownSeconds + 0.1f) * 60));
    EXPECT_EQ(Shown(), "");
    Engine::Time::SetTimeScale(1);

    Engine::Settings::SetString("GameProgress", "GameScene4");  // fails again
    Frames(3);
    EXPECT_EQ(Shown(), "") << "once a run";
}

TEST_F(SaveNoticeTest, ASecondCopyOfTheGameSaysItSavesNothing) {
    runtime.reset();
    std::filesystem::create_directories(root / "config");
    // Held until the test ends, so the runtime made by Start finds the folder already taken.
    Engine::FolderLock first(root / "config");
    Start();
    Frames(1);
    EXPECT_EQ(notice->ShownKey(), Dusklore::SaveNotice::kSecondCopy);
    EXPECT_EQ(Shown(), Dusklore::UiText::Get(Dusklore::SaveNotice::kSecondCopy));
}

TEST_F(SaveNoticeTest, TheNoticeOutlivesASceneLoad) {
    Start();
    WriteFile("assets/scenes/Empty.json", R"({"objects": []})");
    runtime->LoadSceneNow("Empty");
    // The loaded scene has no objects, so whatever is found here survived the load.
    ASSERT_NE(runtime->Find("SaveNotice"), nullptr);
}

}  // namespace
