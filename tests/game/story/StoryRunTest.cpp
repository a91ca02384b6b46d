// Every chapter scene as shipped: it saves itself as the place to resume, and a seeded
// autoplay from its start plays the same run every time, down to where the player ends up.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "StoryFixture.h"
#include "game/framework/SettingsKeys.h"

using namespace Dusklore;
using GameTest::StoryFixture;

namespace {

struct Chapter {
    const char* scene;
    const char* next;
    uint64_t hash;  // of the records and the final pose with seed 7, first person
};

// When a scene's content changes on purpose, its run changes with it: run this test with
// DUSK_PRINT_STORY_HASHES=1 to see the new values.
const Chapter kChapters[] = {
    {"GameScene1", "GameScene2", 0xa2b897abbdc2d6fcull},
    {"GameScene2", "GameScene3", 0xc6a87a6b764f939full},
    {"GameScene3", "GameScene4", 0xbf1aeb9b2722cb68ull},
    {"GameScene4", "GameScene5", 0xa1809f7848ad62e6ull},
    {"GameScene5", "GameScene6", 0xb8fb08287b08182dull},
    {"GameScene6", "GameScene7", 0xae315d490189bddbull},
    {"GameScene7", "GameScene8", 0x128518a3a88c8fe7ull},
    {"GameScene8", "GameScene9", 0x5ae2e1f606b0113dull},
    {"GameScene9", "GameScene10", 0xd9cd7d4ee158791dull},
    {"GameScene10", "MainMenu", 0xd8900aa60ce5fe8dull},
};

void PrintTo(const Chapter& c, std::ostream* os) {
    *os << c.scene;
}

uint64_t Fnv1a(const std::string& text, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

class StoryRunTest : public StoryFixture, public ::testing::WithParamInterface<Chapter> {};

TEST_P(StoryRunTest, SavesItselfAsThePlaceToResume) {
    Engine::Settings::SetString(SettingsKeys::GameProgress, "GameScene1");
    LoadChapter(GetParam().scene);
    EXPECT_EQ(loadMessages, "");
    if (std::string(GetParam().scene) == "GameScene10") {
        EXPECT_EQ(Engine::Settings::GetString(SettingsKeys::GameProgress, ""), "GameScene1")
            << "the ending clears the progress only at its very end";
    } else {
        EXPECT_EQ(Engine::Settings::GetString(SettingsKeys::GameProgress, ""), GetParam().scene);
    }
}

TEST_P(StoryRunTest, ASeededRunFromTheSceneStartRepeatsExactly) {
    ASSERT_EQ(Autoplay(GetParam().scene, GetParam().next, 7), 0) << bot->Failure();
    std::string run;
    for (const std::string& r : bot->Records()) run += r + "\n";
    if (PlayerManager* p = Player()) {
        const Engine::Transform& body = p->movement->GetTransform();
        char pose[160];
        std::snprintf(pose, sizeof pose, "%.4f %.4f %.4f / %.4f %.4f %.4f %.4f", body.Position().x,
                      body.Position().y, body.Position().z, body.Rotation().w, body.Rotation().x,
                      body.Rotation().y, body.Rotation().z);
        run += pose;
    }
    const uint64_t hash = Fnv1a(run);
    if (std::getenv("DUSK_PRINT_STORY_HASHES"))
        std::printf("%s 0x%016" PRIx64 "ull\n", GetParam().scene, hash);
    EXPECT_EQ(hash, GetParam().hash) << run.substr(run.size() > 2000 ? run.size() - 2000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Chapters, StoryRunTest, ::testing::ValuesIn(kChapters),
                         [](const ::testing::TestParamInfo<Chapter>& info) {
                             return std::string(info.param.scene);
                         });

}  // namespace
