// The tracking request waits its authored delay, in game time, unless it is left to a manual
// call; the first component made is the class's instance.

#include <gtest/gtest.h>

#include "../game/GameFixture.h"
#include "ads/AppTracking.h"

namespace {

class AppTrackingTest : public GameTest::GameFixture {};

TEST_F(AppTrackingTest, TheRequestComesAfterItsDelayUnlessManual) {
    struct Case {
        float delay;
        bool manual;
        float before, after;  // seconds stepped: not yet requested, then requested (or not)
        bool requested;
    };
    for (const Case c : {Case{2, false, 1.9f, 0.2f, true}, Case{0, false, 0, 0.05f, true},
                         Case{2, true, 1.9f, 5, false}}) {
        SCOPED_TRACE(std::to_string(c.delay) + (c.manual ? " manual" : ""));
        StartRuntime();
        auto& first = runtime->CreateObject("Tracking").AddComponent<TrevikAds::AppTracking>();
        runtime->CreateObject("Another").AddComponent<TrevikAds::AppTracking>();
        first.DelayInTracking = c.delay;
        first.Manual = c.manual;
        EXPECT_EQ(TrevikAds::AppTracking::Instance(), &first);
        runtime->Simulate(c.before);
        EXPECT_FALSE(first.Requested());
        runtime->Simulate(c.after);
        EXPECT_EQ(first.Requested(), c.requested);
    }
}

}  // namespace
