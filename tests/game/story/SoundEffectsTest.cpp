// Every sound effect the whole story plays, heard through the silent backend: the channels of
// the radio and chapter 9's music loop; every other effect (a click, the tape, a door, the
// hand, the fall) sounds once and ends with its clip.

#include <map>
#include <set>
#include <string>

#include "StoryFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"

using namespace Dusklore;
using GameTest::StoryFixture;

namespace {

class SoundEffectsTest : public StoryFixture {};

TEST_F(SoundEffectsTest, OnlyTheLoopedEffectsLoopAndEveryOtherOneEndsWithItsClip) {
    ASSERT_EQ(Autoplay("Splash", "", 11, 400000), 0) << bot->Failure();
    const std::string prefix = "Sounds/SFX/";
    const std::set<std::string> looped = {"Forest", "Wave", "WindCloset", "Horror4"};
    // A clip made to loop that one scene loops under its cutscene and others play once.
    const std::set<std::string> either = {"Heartbeat"};
    // The effects the game plays once by name, and a few that scenes and cutscenes play.
    const std::set<std::string> once = {"Click", "Tape",     "Noise",     "HandNoise", "Hand",
                                        "Fall",  "DoorOpen", "DoorCreak", "PickUp"};

    std::map<std::string, int> plays;
    const auto& silent = *Engine::AudioSystem::Get()->BackendAs<Engine::SilentAudioBackend>();
    for (const Engine::PlayRecord& p : silent.Plays()) {
        if (p.clipPath.rfind(prefix, 0) != 0) continue;
        const std::string name = p.clipPath.substr(prefix.size());
        ++plays[name];
        if (either.count(name)) continue;
        if (looped.count(name)) {
            EXPECT_TRUE(p.loop) << name << " on " << p.sourceName;
            continue;
        }
        EXPECT_FALSE(p.loop || p.loopNow) << name << " on " << p.sourceName << " looped";
        auto clip = Engine::Resources::Load<Engine::AudioClip>(p.clipPath);
        ASSERT_TRUE(clip) << p.clipPath;
        EXPECT_LE(p.playedSeconds, clip->LengthSeconds() / p.pitch + 0.05)
            << name << " on " << p.sourceName << " played past its clip";
    }
    for (const std::string& name : once) EXPECT_GT(plays[name], 0) << name << " was heard";
    for (const std::string& name : looped) EXPECT_GT(plays[name], 0) << name << " was heard";
}

}  // namespace
