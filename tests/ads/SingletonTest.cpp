// The framework's own singleton base: found, made when missing, refused once the run ends.

#include "../game/GameFixture.h"
#include "ads/Singleton.h"
#include "platform/core/Log.h"

namespace AdsTest {

// Exercises the lookup behind Instance() with a component type that adds nothing of its own, so
// only the base's behaviour is seen. The tests place objects in the fixture's runtime, call
// Instance(), then check both the pointer returned and the message logged. The runtime's object
// count confirms whether a holder was really made.
class StoreOverlay : public TrevikAds::Singleton<StoreOverlay> {};

namespace {

class SingletonTest : public GameTest::GameFixture {};

TEST_F(SingletonTest, MakesAKeptHolderWhenNoneExists) {
    Engine::LogCapture log;
    StoreOverlay* made = StoreOverlay::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner().name, "~AdsTest::StoreOverlay");
    EXPECT_TRUE(log.Contains("is needed in the scene"));
    // A second call must find the first holder; the count below would be 2 if it made another.
    EXPECT_EQ(StoreOverlay::Instance(), made);
    EXPECT_EQ(runtime->FindObjectsOfType<StoreOverlay>().size(), 1u);
}

TEST_F(SingletonTest, UsesTheOneThatExists) {
    auto& existing = runtime->CreateObject("Overlay").AddComponent<StoreOverlay>();
    Engine::LogCapture log;
    EXPECT_EQ(StoreOverlay::Instance(), &existing);
    EXPECT_TRUE(log.Contains("[Singleton] Using instance already created: Overlay"));
}

TEST_F(SingletonTest, TwoAreAnErrorAndTheFirstIsKept) {
    auto& first = runtime->CreateObject("A").AddComponent<StoreOverlay>();
    runtime->CreateObject("B").AddComponent<StoreOverlay>();
    Engine::LogCapture log;
    EXPECT_EQ(StoreOverlay::Instance(), &first);
    EXPECT_TRUE(log.Contains("there should never be more than 1 singleton!"));
}

TEST_F(SingletonTest, NoneIsMadeAfterOneWasDestroyed) {
    StoreOverlay* made = StoreOverlay::Instance();
    runtime->Destroy(&made->Owner());
    // The frame lets the destruction take effect before Instance() is asked again.
    Frames(1);
    Engine::LogCapture log;
    // The refusal is a null pointer, so callers must check the result.
    EXPECT_EQ(StoreOverlay::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("already destroyed on application quit"));
    EXPECT_TRUE(runtime->FindObjectsOfType<StoreOverlay>().empty());
}

}  // namespace
}  // namespace AdsTest
