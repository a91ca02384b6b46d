/*
 * Sets values through Settings, restarts the runtime over the same folder and checks what comes
 * back. Changes are written at the end of a frame and at shutdown, so a test steps or restarts
 * before it looks at the disk.
 */
#include "CoreFixture.h"

using namespace Engine;
using CoreTest::CoreFixture;

using SettingsTest = CoreFixture;

TEST_F(SettingsTest, ValuesSurviveARestartOfTheRuntime) {
    Settings::SetString("GameProgress", "GameScene3");
    Settings::SetInt("language", 21);
    Settings::SetFloat("brightness", 0.05f);
    runtime->Step(1.0f / 60);  // written at the end of the frame
    // No frame follows, so only the shutdown inside Restart can save this one.
    Settings::SetInt("filter", 2);  // and at exit
    Restart();
    EXPECT_EQ(Settings::GetString("GameProgress"), "GameScene3");
    EXPECT_EQ(Settings::GetInt("language"), 21);
    EXPECT_FLOAT_EQ(Settings::GetFloat("brightness"), 0.05f);
    EXPECT_EQ(Settings::GetInt("filter"), 2);
    Settings::DeleteKey("GameProgress");
    Restart();
    EXPECT_FALSE(Settings::HasKey("GameProgress"));
    EXPECT_EQ(Settings::GetString("GameProgress", "GameScene1"), "GameScene1");
}

TEST_F(SettingsTest, AReadOfAnotherTypeGivesTheDefault) {
    Settings::SetFloat("mouse", 8);
    // A stored float is not converted: reading it as another type gives the caller's default, not
    // 8.
    EXPECT_EQ(Settings::GetInt("mouse", 3), 3);
    EXPECT_EQ(Settings::GetString("mouse", "x"), "x");
    EXPECT_FLOAT_EQ(Settings::GetFloat("mouse", 3), 8);
    EXPECT_FLOAT_EQ(Settings::GetFloat("absent", 7), 7);
}

TEST_F(SettingsTest, ADamagedFileIsKeptAsideAndTheGameStartsFromDefaults) {
    // JSON cut short, a list at the top, a value without its type, and bytes that are not JSON.
    for (const char* damaged : {"{\"language\": {\"int\": 3", "[1, 2]", "{\"language\": 3}", "\x01\x02garbage"}) {
        // Shut down first, so that a write at exit cannot replace the damaged file.
        runtime.reset();
        WriteFile("config/settings.json", damaged);
        LogCapture log;
        Restart();
        EXPECT_EQ(Settings::GetInt("language", 0), 0) << damaged;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << damaged;
        EXPECT_TRUE(std::filesystem::exists(root_ / "config" / "settings.json.bad")) << damaged;
        Settings::SetInt("language", 4);
        runtime->Step(1.0f / 60);
        Restart();
        EXPECT_EQ(Settings::GetInt("language"), 4) << "a new good file replaces the damaged one";
        // Removed so that the next round has to produce its own.
        std::filesystem::remove(root_ / "config" / "settings.json.bad");
    }
}

TEST_F(SettingsTest, NothingIsWrittenWhenNothingChanged) {
    Settings::SetInt("Session", 1);
    runtime->Step(1.0f / 60);
    auto file = root_ / "config" / "settings.json";
    auto stamp = std::filesystem::last_write_time(file);
    // With the file gone, any write would bring it back, which is easier to detect than a changed
    // time.
    std::filesystem::remove(file);
    Settings::SetInt("Session", 1);  // same value
    runtime->StepFrames(3);
    EXPECT_FALSE(std::filesystem::exists(file));
    (void)stamp;
}
