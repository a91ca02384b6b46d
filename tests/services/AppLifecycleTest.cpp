// Focus changes of the window reach the app-state subscribers as foreground and background,
// off the main thread, once per change.

#include <gmock/gmock.h>

#include "services/ServicesFixture.h"

namespace ServicesTest {
namespace {

class AppLifecycleTest : public ServicesFixture {};

TEST_F(AppLifecycleTest, LosingAndRegainingFocusIsBackgroundAndForeground) {
    Start();
    Journal journal;
    auto& lifecycle = Registry().Lifecycle();
    lifecycle.SubscribeAppState(
        [&](Services::AppState s) { journal.Note(Services::AppStateName(s)); });
    const auto focus = lifecycle.SubscribeFocus(
        [&](bool focused) { journal.Note(focused ? "focus" : "no focus"); });
    Runtime().PushEvent(Engine::FocusEvent{false});
    Run(0.1f);
    EXPECT_EQ(lifecycle.State(), Services::AppState::Background);
    Runtime().PushEvent(Engine::FocusEvent{false});  // no change: no app-state news
    Run(0.1f);
    lifecycle.UnsubscribeFocus(focus);
    Runtime().PushEvent(Engine::FocusEvent{true});
    Run(0.1f);
    EXPECT_THAT(journal.Entries(),
                ::testing::ElementsAre("no focus", "Background", "no focus", "Foreground"));
    EXPECT_FALSE(journal.AnyOnMainThread());
}

}  // namespace
}  // namespace ServicesTest
