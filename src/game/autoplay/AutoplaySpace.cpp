#include "game/autoplay/AutoplaySpace.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

namespace Dusklore::AutoplaySpace {

using Engine::Vec3;

namespace {

constexpr float kGroundFacing = 0.7f;  // a hit whose normal points up at least this much
// Knee, waist and chest of a child: under a table top, across it, and above a low sill.
constexpr float kHeights[] = {0.3f, 0.7f, 1.1f};
constexpr float kFloorSearchAbove = 1.0f;
constexpr float kStep = 0.4f;
constexpr float kAcrossEvery =
    0.25f;  // the most the floor rises or falls from where it is expected
constexpr float kFloorSearchDepth = 2.5f;
constexpr int kAngles = 12;
// Turning points are looked for on rings about the goal and about the start.
constexpr float kGoalRings[] = {0.9f, 1.7f, 2.6f, 3.6f};
constexpr float kStartRings[] = {1.2f, 2.4f};
constexpr float kLongestLeg = 5.0f;
constexpr int kMostExpansions = 60;
constexpr size_t kVantagesSearched = 4;
constexpr float kPi = 3.14159265f;

const Vec3 kUp{0, 1, 0};

float Flat(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool Ignored(const Ignore& ignore, const Engine::SceneObject* object) {
    return Related(object, ignore.body) || Related(object, ignore.target);
}

bool LineFree(const Ignore& ignore, const Vec3& a, const Vec3& b) {
    const Vec3 d = b - a;
    const float length = glm::length(d);
    if (length < 1e-4f) return true;
    for (const Engine::RaycastHit& hit : Engine::Physics::RaycastAll(a, d / length, length))
        if (hit.normal.y < kGroundFacing && !Ignored(ignore, hit.object)) return false;
    return true;
}

std::vector<Vec3> Ring(const Vec3& centre, const float* radii, size_t count) {
    std::vector<Vec3> spots;
    for (size_t r = 0; r < count; ++r)
        for (int a = 0; a < kAngles; ++a) {
            const float angle = 2 * kPi * static_cast<float>(a) / kAngles;
            spots.push_back(centre + Vec3(std::sin(angle), 0, std::cos(angle)) * radii[r]);
        }
    return spots;
}

}  // namespace

bool Related(const Engine::SceneObject* a, const Engine::SceneObject* b) {
    if (!a || !b) return false;
    for (const Engine::Transform* t = &a->GetTransform(); t; t = t->Parent())
        if (&t->Owner() == b) return true;
    for (const Engine::Transform* t = &b->GetTransform(); t; t = t->Parent())
        if (&t->Owner() == a) return true;
    return false;
}

bool Passable(const Ignore& ignore, const Vec3& from, const Vec3& to) {
    const Vec3 flat{to.x - from.x, 0, to.z - from.z};
    const float length = glm::length(flat);
    if (length < 1e-3f) return true;
    // The floor goes along with the line, not away under it: a ramp, never a hole or a drop
    // through a floor the rays would slip into from above.
    for (float share : {0.25f, 0.5f, 0.75f}) {
        const Vec3 along = from + (to - from) * share;
        const std::optional<Vec3> floor = FloorUnder(ignore, along);
        if (!floor || std::fabs(floor->y - along.y) > kStep) return false;
    }
    const Vec3 side = Vec3(flat.z, 0, -flat.x) / length;
    for (float height : kHeights)
        for (float across : {0.0f, -kBodyRadius, kBodyRadius}) {
            const Vec3 offset = kUp * height + side * across;
            if (!LineFree(ignore, from + offset, to + offset)) return false;
        }
    // Across the body's width every little way along: a thin thing that lies along the line
    // (an open door's leaf) slips between the lines above.
    const int steps = static_cast<int>(std::ceil(length / kAcrossEvery));
    for (int i = 0; i <= steps; ++i) {
        const Vec3 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        for (float height : {kHeights[0], kHeights[2]})
            if (!LineFree(ignore, at + kUp * height - side * kBodyRadius,
                          at + kUp * height + side * kBodyRadius))
                return false;
    }
    return true;
}

std::optional<Vec3> FloorUnder(const Ignore& ignore, const Vec3& spot) {
    const Vec3 top = spot + kUp * kFloorSearchAbove;
    for (const Engine::RaycastHit& hit :
         Engine::Physics::RaycastAll(top, -kUp, kFloorSearchAbove + kFloorSearchDepth)) {
        if (Ignored(ignore, hit.object)) continue;
        // A wall or a thing's side, or a top higher than a step (a bed, a table).
        if (hit.normal.y < kGroundFacing || hit.point.y > spot.y + kStep) return std::nullopt;
        return hit.point;
    }
    return std::nullopt;
}

std::optional<std::vector<Vec3>> WayAround(const Ignore& ignore, const Vec3& from,
                                           const Vec3& goal) {
    if (Passable(ignore, from, goal)) return std::vector<Vec3>{};
    // A small search over spots on the floor about both ends, each step a straight line the
    // body fits along: enough for a door, a corner or the far side of a cupboard.
    std::vector<Vec3> spots{from, goal};
    // Searched for from the higher end down, so a way down the stairs finds both floors.
    const Vec3 high{goal.x, std::max(from.y, goal.y), goal.z};
    for (const std::vector<Vec3>& ring : {Ring(high, kGoalRings, std::size(kGoalRings)),
                                          Ring(from, kStartRings, std::size(kStartRings))})
        for (const Vec3& s : ring)
            if (std::optional<Vec3> floor = FloorUnder(ignore, s)) spots.push_back(*floor);
    const size_t n = spots.size();
    constexpr float kUnreached = std::numeric_limits<float>::infinity();
    std::vector<float> cost(n, kUnreached);
    std::vector<size_t> previous(n, 0);
    std::vector<bool> closed(n, false);
    cost[0] = 0;
    for (int expansion = 0; expansion < kMostExpansions; ++expansion) {
        size_t best = n;
        float bestGuess = kUnreached;
        for (size_t i = 0; i < n; ++i) {
            if (closed[i] || cost[i] == kUnreached) continue;
            const float guess = cost[i] + Flat(spots[i], goal);
            if (guess < bestGuess) {
                bestGuess = guess;
                best = i;
            }
        }
        if (best == n) return std::nullopt;
        if (best == 1) {
            std::vector<Vec3> way;
            for (size_t at = previous[1]; at != 0; at = previous[at]) way.push_back(spots[at]);
            std::reverse(way.begin(), way.end());
            return way;
        }
        closed[best] = true;
        for (size_t next = 1; next < n; ++next) {
            if (closed[next]) continue;
            const float leg = Flat(spots[best], spots[next]);
            if (leg > kLongestLeg || cost[best] + leg >= cost[next]) continue;
            if (!Passable(ignore, spots[best], spots[next])) continue;
            cost[next] = cost[best] + leg;
            previous[next] = best;
        }
    }
    return std::nullopt;
}

bool Sees(const Ignore& ignore, const Vec3& eye, const Vec3& point) {
    const Vec3 d = point - eye;
    const float length = glm::length(d);
    if (length < 1e-4f) return true;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(eye, d / length, length + 0.5f, hit)) return false;
    return Related(hit.object, ignore.target);
}

std::optional<Vec3> Vantage(const Ignore& ignore, const Vec3& from, const Vec3& point, float reach,
                            const Vec3& eyeOffset) {
    std::vector<float> radii;
    for (float r = 0.6f; r <= reach + 1e-3f; r += 0.3f) radii.push_back(r);
    std::vector<Vec3> spots;
    for (const Vec3& s : Ring({point.x, from.y, point.z}, radii.data(), radii.size()))
        if (std::optional<Vec3> floor = FloorUnder(ignore, s)) spots.push_back(*floor);
    std::sort(spots.begin(), spots.end(),
              [&](const Vec3& a, const Vec3& b) { return Flat(a, from) < Flat(b, from); });
    std::vector<Vec3> seeing;
    for (const Vec3& spot : spots) {
        const Vec3 facing = glm::normalize(Vec3(point.x - spot.x, 0, point.z - spot.z));
        const Vec3 right{facing.z, 0, -facing.x};
        const Vec3 eye = spot + right * eyeOffset.x + kUp * eyeOffset.y - facing * eyeOffset.z;
        if (Sees(ignore, eye, point)) seeing.push_back(spot);
    }
    // The nearest reached in a straight line, else the nearest few reached around something.
    for (const Vec3& spot : seeing)
        if (Passable(ignore, from, spot)) return spot;
    for (size_t i = 0; i < std::min<size_t>(seeing.size(), kVantagesSearched); ++i)
        if (WayAround(ignore, from, seeing[i])) return seeing[i];
    return std::nullopt;
}

}  // namespace Dusklore::AutoplaySpace
