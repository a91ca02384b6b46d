// The desktop game's own settings: what is stored stays in range and on its grid, the
// volumes reach the mixer in the frame they change, and full screen and vertical sync follow
// their settings while a switch made at the window is written back.

#include <cmath>
#include <limits>
#include <vector>

#include "game/GameFixture.h"
#include "game/framework/DesktopSettings.h"
#include "game/framework/DisplaySettings.h"
#include "game/framework/SettingsKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

using namespace Engine;
using namespace Dusklore;
namespace Keys = SettingsKeys;

namespace {

// Adds nothing to the shared fixture, but the tests count on it to start each of them with these
// settings unset.
class DesktopSettingsTest : public GameTest::GameFixture {};

TEST_F(DesktopSettingsTest, VolumesStepByTenthsWithinTheirRangeAndLandExactlyOnTheEnds) {
    for (const char* key : {Keys::MasterVolume, Keys::MusicVolume, Keys::EffectsVolume}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(DesktopSettings::Volume(key), 1.0f) << "full when never set";
        // Ten of the twelve steps reach zero and the last two have to stay there. The -1 passed to
        // GetFloat below tells a stored zero from a missing key.
        for (int i = 0; i < 12; ++i) DesktopSettings::StepVolume(key, -1);
        EXPECT_EQ(Settings::GetFloat(key, -1), 0.0f) << "ten steps down are silence, not -0.2";
        // Adding 0.1f again and again drifts away from the tenths, so the exact comparison holds
        // only if each step is put back on the grid.
        for (int i = 0; i < 7; ++i) DesktopSettings::StepVolume(key, +1);
        EXPECT_EQ(Settings::GetFloat(key, -1), 0.7f) << "on the grid, not 0.70000005";
        // Three of these five steps go from 0.7 to 1.0, and the other two must be held at the top.
        for (int i = 0; i < 5; ++i) DesktopSettings::StepVolume(key, +1);
        EXPECT_EQ(Settings::GetFloat(key, -1), 1.0f);
    }
}

TEST_F(DesktopSettingsTest, AStoredVolumeOutOfRangeIsReadWithinItAndSteppedFromThere) {
    // Reading limits a value to the range but does not round it, while stepping does both: 5 reads
    // as 1 and steps down to 0.9, and 0.43 reads as it is but steps down to 0.3, not 0.33.
    const struct {
        float stored;
        float read;
        float afterStepDown;
    } cases[] = {{5.0f, 1.0f, 0.9f},
                 {-3.0f, 0.0f, 0.0f},
                 {0.43f, 0.43f, 0.3f},
                 {std::numeric_limits<float>::infinity(), 1.0f, 0.9f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings::SetFloat(Keys::MusicVolume, 0.5f);
        if (std::isfinite(c.stored))
            Settings::SetFloat(Keys::MusicVolume, c.stored);
        else
            Settings::DeleteKey(Keys::MusicVolume);  // the store refuses it; absent reads full
        EXPECT_FLOAT_EQ(DesktopSettings::Volume(Keys::MusicVolume), c.read);
        EXPECT_FLOAT_EQ(DesktopSettings::StepVolume(Keys::MusicVolume, -1), c.afterStepDown);
    }
}

TEST_F(DesktopSettingsTest, SwitchesToggleAndAnyStoredNonZeroCountsAsOn) {
    // With nothing stored, the defaults decide: full screen is off and vertical sync is on.
    EXPECT_FALSE(DesktopSettings::Flag(Keys::FullScreen, Keys::FullScreenDefault));
    EXPECT_TRUE(DesktopSettings::Flag(Keys::Vsync, Keys::VsyncDefault));
    EXPECT_TRUE(DesktopSettings::ToggleFlag(Keys::FullScreen, Keys::FullScreenDefault));
    EXPECT_EQ(Settings::GetInt(Keys::FullScreen), 1);
    EXPECT_FALSE(DesktopSettings::ToggleFlag(Keys::Vsync, Keys::VsyncDefault));
    // The fallback of -1 shows that the toggle really wrote a 0, since a missing key would also
    // read as 0 with a plain default.
    EXPECT_EQ(Settings::GetInt(Keys::Vsync, -1), 0);
    Settings::SetInt(Keys::InvertMouseY, 7);
    EXPECT_TRUE(DesktopSettings::Flag(Keys::InvertMouseY, Keys::InvertMouseYDefault));
    // The toggle works on the on or off meaning and not on the number, so a stored 7 goes to off.
    EXPECT_FALSE(DesktopSettings::ToggleFlag(Keys::InvertMouseY, Keys::InvertMouseYDefault));
}

// Music and the other sounds each at their own volume times the master volume, from the
// frame the setting changes, on voices already playing and on new ones.
TEST_F(DesktopSettingsTest, TheVolumesReachThePlayingVoicesInTheFrameTheyChange) {
    WriteClip("Sounds/Music/Theme", 5);
    WriteClip("Sounds/SFX/Click", 5);
    SceneObject& musicObject = runtime->CreateObject("Music");
    auto& music = musicObject.AddComponent<AudioSource>();
    // Only this source is put in the music group. The effect keeps its default group and has to
    // follow the effects volume.
    music.group = AudioGroup::Music;
    music.volume = 0.6f;
    music.loop = true;
    music.SetClip("Sounds/Music/Theme");
    auto& effect = runtime->CreateObject("Effect").AddComponent<AudioSource>();
    effect.SetClip("Sounds/SFX/Click");
    Frames(1);
    music.Play();
    effect.Play();
    Frames(1);
    // Reads the volume last given to the newest voice of the named object, so a change on a voice
    // that is already playing shows up here.
    auto heard = [&](const char* source) { return Audio().PlaysOf(source).back().lastVolume; };
    // All three volumes are still unset and count as 1, which leaves each source's own volume.
    EXPECT_FLOAT_EQ(heard("Music"), 0.6f);
    EXPECT_FLOAT_EQ(heard("Effect"), 1.0f);

    // The second row gives music 0.6 * 0.5 * 0.5 = 0.15 and the effect 0.5, so neither group's
    // setting may leak into the other. The last row silences both through the master alone.
    const struct {
        float master, music, effects;
    } steps[] = {{0.5f, 1.0f, 1.0f}, {0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 0.2f}, {0.0f, 1.0f, 1.0f}};
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.master << " " << s.music << " " << s.effects);
        Settings::SetFloat(Keys::MasterVolume, s.master);
        Settings::SetFloat(Keys::MusicVolume, s.music);
        Settings::SetFloat(Keys::EffectsVolume, s.effects);
        // A single frame is all the mixer gets, and nothing is played again, so the running voices
        // themselves must change.
        Frames(1);
        EXPECT_NEAR(heard("Music"), 0.6f * s.master * s.music, 1e-4f);
        EXPECT_NEAR(heard("Effect"), s.master * s.effects, 1e-4f);
    }
    // The last row left music and effects at 1, so the new voice is expected at the master's 0.5
    // from its start.
    Settings::SetFloat(Keys::MasterVolume, 0.5f);
    Frames(1);
    effect.PlayOneShot("Sounds/SFX/Click");
    Frames(1);
    EXPECT_NEAR(Audio().PlaysOf("Effect").back().volume, 0.5f, 1e-4f) << "a new voice starts at it";
}

// A window that records what it was asked, and can be switched from outside as F11 does.
class FakeDisplay final : public Display {
public:
    bool IsFullscreen() const override { return fullscreen; }
    void SetFullscreen(bool on) override {
        fullscreen = on;
        asks.push_back(on ? "full" : "windowed");
    }
    // The ask is recorded even when it is refused, so a test can count how often a refusing driver
    // is asked.
    bool SetVsync(bool on) override {
        asks.push_back(on ? "vsync" : "no vsync");
        return acceptVsync;
    }
    bool fullscreen = false;
    bool acceptVsync = true;
    std::vector<std::string> asks;
};

TEST_F(DesktopSettingsTest, TheWindowFollowsFullScreenAndVsyncAndF11IsWrittenBack) {
    FakeDisplay window;
    DisplaySettings display(window);
    // The window is already windowed, which matches the unset setting, so only vertical sync has
    // to be asked for.
    display.Apply();
    EXPECT_EQ(window.asks, (std::vector<std::string>{"vsync"}))
        << "a first start: windowed, synced";
    display.Apply();
    EXPECT_EQ(window.asks.size(), 1u) << "nothing asked again while nothing changes";

    Settings::SetInt(Keys::FullScreen, 1);
    Settings::SetInt(Keys::Vsync, 0);
    display.Apply();
    EXPECT_TRUE(window.fullscreen);
    EXPECT_EQ(window.asks, (std::vector<std::string>{"vsync", "full", "no vsync"}));

    // Setting the field directly changes the window without recording an ask, as a switch from
    // outside would.
    window.fullscreen = false;  // F11 at the window
    // The setting is unchanged since the last Apply but the window is not, so the window's state
    // wins and is stored. A changed setting, as above, goes the other way.
    display.Apply();
    EXPECT_EQ(Settings::GetInt(Keys::FullScreen, -1), 0) << "the options show what the window is";
    EXPECT_FALSE(window.fullscreen) << "and the window is not switched back";
    window.fullscreen = true;
    display.Apply();
    EXPECT_EQ(Settings::GetInt(Keys::FullScreen, -1), 1);
}

TEST_F(DesktopSettingsTest, AStoredFullScreenIsTheFirstFramesAndNoVsyncOnTheCommandLineWins) {
    Settings::SetInt(Keys::FullScreen, 1);
    FakeDisplay window;
    DisplaySettings display(window, /*vsyncAllowed=*/false);
    display.Apply();
    EXPECT_TRUE(window.fullscreen);
    EXPECT_EQ(window.asks, (std::vector<std::string>{"full", "no vsync"}));
    // Turning the setting on later must not add an ask, because the flag given at construction
    // outranks it.
    Settings::SetInt(Keys::Vsync, 1);
    display.Apply();
    EXPECT_EQ(window.asks.size(), 2u) << "--no-vsync holds for the whole run";
}

TEST_F(DesktopSettingsTest, AVsyncTheDriverRefusesIsLoggedOnceAndNotAskedEveryFrame) {
    FakeDisplay window;
    window.acceptVsync = false;
    DisplaySettings display(window);
    LogCapture log;
    // A refused ask counts as dealt with. Trying again on each Apply would ask, and could log,
    // once a frame.
    for (int i = 0; i < 3; ++i) display.Apply();
    EXPECT_EQ(window.asks.size(), 1u);
    EXPECT_TRUE(log.Contains("refused to turn vertical sync on"));
}

}  // namespace
