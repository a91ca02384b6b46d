/*
 * Tests three triggers that run their action once: TriggerCol when the player touches it,
 * TriggerColLook when the player is inside while the object is visible, and TriggerOnLook at first
 * sight. Bodies are placed or given a velocity and physics steps deliver the contacts, while
 * visibility is set by calling the renderer's callbacks directly. The listeners add to `fired`,
 * which is not reset within a test, so each expected value is a running total.
 */
#include "../GameFixture.h"
#include "game/world/TriggerCol.h"
#include "game/world/TriggerColLook.h"
#include "game/world/TriggerOnLook.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::GameFixture;

namespace {

// Trigger volumes at the origin and small bodies moved in and out of them. Visibility is
// what the renderer reports; the tests deliver it as the renderer would.
class TriggerTest : public GameFixture {
protected:
    // A weightless ball; the player's carries the tag the body gives itself.
    Rigidbody& Ball(const std::string& name, bool isPlayer, Vec3 at) {
        SceneObject& o = runtime->CreateObject(name);
        if (isPlayer) o.tag = "Player";
        o.GetTransform().SetPosition(at);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.useGravity = false;
        o.AddComponent<SphereCollider>().radius = 0.3f;
        return rb;
    }
    // The box spans -1 to 1 on each axis around the origin. With `solid` it blocks bodies, so the
    // contact arrives as a collision and not as a trigger overlap.
    template <class T>
    T& Volume(bool solid = false) {
        SceneObject& o = runtime->CreateObject("Volume");
        auto& box = o.AddComponent<BoxCollider>();
        box.size = {2, 2, 2};
        box.isTrigger = !solid;
        T& trigger = o.AddComponent<T>();
        trigger.action.AddListener([this] { ++fired; });
        return trigger;
    }
    // Jumps to the place without touching anything in between. Of the two steps, the first
    // registers the body as entering and the second as staying, which is when TriggerColLook can
    // fire.
    void MoveTo(Rigidbody& rb, Vec3 p) {
        rb.GetTransform().SetPosition(p);
        Steps(2);
    }
    // Frames enough for `n` physics steps.
    void Steps(int n) { runtime->StepFrames(n, 0.02f); }
    int fired = 0;
};

}  // namespace

TEST_F(TriggerTest, TriggerColFiresOnceForThePlayerAndNeverForOthers) {
    TriggerCol& trigger = Volume<TriggerCol>();
    Rigidbody& cat = Ball("Cat", false, {-10, 0, 0});
    Rigidbody& player = Ball("Body", true, {10, 0, 0});
    MoveTo(cat, {0, 0, 0});
    EXPECT_EQ(fired, 0) << "a non-player collider";
    MoveTo(cat, {-10, 0, 0});
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(trigger.Triggered());
    EXPECT_FALSE(trigger.IsEnabled()) << "switched off, not removed";
    MoveTo(player, {10, 0, 0});
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(fired, 1) << "entering twice fires once";
    // Being switched off is not the only guard: the trigger also remembers that it has fired, so
    // enabling it does not arm it again.
    trigger.SetEnabled(true);
    MoveTo(player, {10, 0, 0});
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(fired, 1) << "even switched on again, it has fired";
}

TEST_F(TriggerTest, TriggerColCanRemoveItsObject) {
    TriggerCol& trigger = Volume<TriggerCol>();
    trigger.destroy = true;
    // Taken before the move, since the trigger and its object are gone once it fires.
    Ref<SceneObject> volume = &trigger.Owner();
    MoveTo(Ball("Body", true, {10, 0, 0}), {0, 0, 0});
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(volume);
}

TEST_F(TriggerTest, TriggerColFiresWhenThePlayerTouchesASolidCollider) {
    Volume<TriggerCol>(true);
    Rigidbody& cat = Ball("Cat", false, {-3, 0, 0});
    // 40 steps of 0.02 s at speed 5 allow 4 units of travel, and the ball needs only 1.7 to go
    // from -3 to -1.3, where its 0.3 radius meets the face at -1. The player comes along z, so the
    // cat is not in its way.
    cat.SetVelocity({5, 0, 0});
    Steps(40);
    EXPECT_EQ(fired, 0);
    Rigidbody& player = Ball("Body", true, {0, 0, -3});
    player.SetVelocity({0, 0, 5});
    Steps(40);
    EXPECT_EQ(fired, 1);
}

TEST_F(TriggerTest, TriggerColLookNeedsThePlayerInsideWhileTheObjectIsVisible) {
    TriggerColLook& trigger = Volume<TriggerColLook>();
    Rigidbody& player = Ball("Body", true, {10, 0, 0});
    MoveTo(player, {0, 0, 0});
    Steps(20);
    EXPECT_EQ(fired, 0) << "inside, but out of view";
    // The player has been inside all along; only visibility changes here, and one step is then
    // enough.
    trigger.OnBecameVisible();
    Steps(1);
    EXPECT_EQ(fired, 1) << "turning to look while inside fires on the next step";
    EXPECT_FALSE(trigger.IsEnabled());
    trigger.SetEnabled(true);
    Steps(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(TriggerTest, TriggerColLookSeenBeforeThePlayerEntersCountsToo) {
    TriggerColLook& trigger = Volume<TriggerColLook>();
    trigger.OnBecameVisible();
    Rigidbody& player = Ball("Body", true, {10, 0, 0});
    Steps(5);
    EXPECT_EQ(fired, 0);
    // Set directly because the two steps in MoveTo would hide the difference between the step of
    // entering and the step of staying.
    player.GetTransform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(fired, 0) << "the step it enters only marks it inside";
    Steps(1);
    EXPECT_EQ(fired, 1) << "the next step, with the player staying, fires";
}

TEST_F(TriggerTest, TriggerColLookLosesItsInsideFlagWhenAnyColliderLeaves) {
    TriggerColLook& trigger = Volume<TriggerColLook>();
    Rigidbody& player = Ball("Body", true, {10, 0, 0});
    Rigidbody& cat = Ball("Cat", false, {20, 0, 0});
    MoveTo(player, {0, 0, 0});
    // About 0.99 from the player's centre, more than the two radii together (0.6), so the balls do
    // not push each other, yet both overlap the box.
    MoveTo(cat, {0.7f, 0, 0.7f});
    MoveTo(cat, {20, 0, 0});
    EXPECT_FALSE(trigger.Triggering()) << "the cat leaving cleared it, though the player stays";
    trigger.OnBecameVisible();
    Steps(10);
    EXPECT_EQ(fired, 0);
    trigger.OnBecameInvisible();
    // The player has not moved, so it is the cat's return that sets the inside flag again. The
    // object was made invisible first, so this alone cannot fire.
    MoveTo(cat, {0.7f, 0, 0.7f});
    Steps(5);
    EXPECT_EQ(fired, 0) << "inside again, but out of view";
    trigger.OnBecameVisible();
    Steps(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(TriggerTest, TriggerOnLookFiresAtTheFirstSightOnly) {
    SceneObject& o = runtime->CreateObject("Portrait");
    TriggerOnLook& trigger = o.AddComponent<TriggerOnLook>();
    trigger.action.AddListener([this] { ++fired; });
    // Needs no collider and no physics step: the action runs within this call.
    trigger.OnBecameVisible();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(trigger.IsEnabled());
    trigger.OnBecameInvisible();
    trigger.OnBecameVisible();
    EXPECT_EQ(fired, 1);
}
