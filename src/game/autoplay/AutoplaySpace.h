#pragma once
// What the autoplay can tell of the space around the player from rays alone, as a player
// tells it by looking: whether the body fits along a straight line, a way around what stands
// in it, and a spot from which the view rests on a thing. Pure queries on the physics world;
// they change nothing.
//
// What stays true:
//  - Surfaces that face up (floors, ramps, stair treads) are never in the way; trigger
//    volumes never are either (rays do not meet them).
//  - The player's own body, with all it carries, and the thing headed for are never in the
//    way of themselves.
//  - A way is a list of turning points on the floor, nearest first, each reachable in a
//    straight line from the one before; the last leads straight to the goal.

#include <optional>
#include <vector>

#include "platform/core/Math.h"

namespace Engine {
class SceneObject;
}

namespace Dusklore::AutoplaySpace {

// A little wider than the body's capsule, so a way does not graze a door frame.
constexpr float kBodyRadius = 0.28f;

// What rays pass through: the player's body and what the bot heads for (either may be none).
struct Ignore {
    const Engine::SceneObject* body = nullptr;
    const Engine::SceneObject* target = nullptr;
};

// One object is the other or one of its parents.
bool Related(const Engine::SceneObject* a, const Engine::SceneObject* b);

// The body fits along the straight line between two spots on the floor (feet positions):
// nothing but ground is in the way at knee, waist or chest height across its width.
bool Passable(const Ignore& ignore, const Engine::Vec3& from, const Engine::Vec3& to);

// The floor under `spot` within a step or so of its height, or none (a hole, outside the
// walls, inside a piece of furniture).
std::optional<Engine::Vec3> FloorUnder(const Ignore& ignore, const Engine::Vec3& spot);

// A way from `from` to `goal` (both on the floor) around what stands between them: empty
// when the straight line is free, none when no way of a few turns is found.
std::optional<std::vector<Engine::Vec3>> WayAround(const Ignore& ignore, const Engine::Vec3& from,
                                                   const Engine::Vec3& goal);

// A ray from `eye` toward `point` meets the target first (nothing unrelated stands between).
bool Sees(const Ignore& ignore, const Engine::Vec3& eye, const Engine::Vec3& point);

// A spot on the floor near `point`, within `reach` of it, from which a view at `eyeOffset`
// (right, up, back of the feet as the view faces the point) sees it, reachable from `from`;
// the one with the shortest way wins. None when there is none.
std::optional<Engine::Vec3> Vantage(const Ignore& ignore, const Engine::Vec3& from,
                                    const Engine::Vec3& point, float reach,
                                    const Engine::Vec3& eyeOffset);

}  // namespace Dusklore::AutoplaySpace
