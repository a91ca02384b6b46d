/*
 * Computes where navigation markers belong on the screen. Place takes the current camera marker's
 * pose, runs each shown indicator through Project, and measures distance from the player marker if
 * there is one. Project works on its arguments alone, so it can be used without any markers.
 */
#include "platform/nav/NavigationKit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavIndicator.h"
#include "platform/nav/NavMarker.h"

namespace Engine {
namespace {

// Closer than this to the camera's plane, a target's on-screen place is meaningless.
constexpr float kNearDepth = 1e-4f;

// A vector too short to have a direction gives zero direction and angle instead of a division by
// almost nothing.
void SetDirection(NavPlacement& p, Vec2 d) {
    const float length = glm::length(d);
    p.direction = length > 1e-6f ? d / length : Vec2{0, 0};
    p.angle = length > 1e-6f ? std::atan2(d.y, d.x) * kRad2Deg : 0;
}

}  // namespace

NavPlacement NavigationKit::Project(const Vec3& target, const Vec3& cameraPosition,
                                    const Quat& cameraRotation, const NavView& view) {
    NavPlacement p;
    // The inverse rotation brings the offset into camera space, where x is right, y is up and z is
    // ahead.
    const Vec3 local = glm::inverse(cameraRotation) * (target - cameraPosition);
    p.depth = local.z;
    p.distance = glm::length(target - cameraPosition);

    const float aspect =
        view.aspect > 0 ? view.aspect : view.screenWidth / std::max(view.screenHeight, 1.0f);
    const float tanY = std::tan(view.fieldOfView * 0.5f * kDeg2Rad);
    const float tanX = tanY * aspect;
    const Vec2 half{view.screenWidth * 0.5f, view.screenHeight * 0.5f};

    if (local.z > kNearDepth) {
        // Runs from -1 to 1 across the view. With a 90 degree field of view, a target 5 up and 10
        // ahead has y = 0.5, which is pixel 360 + 0.5 * 360 = 540 on a 720 high screen.
        const Vec2 ndc{local.x / (local.z * tanX), local.y / (local.z * tanY)};
        if (std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1) {
            p.onScreen = true;
            p.screenPosition = half + ndc * half;
            SetDirection(p, ndc * half);
            return p;
        }
    }
    // Off screen: the target's bearing across the view, the same for in front or behind, so
    // the marker points the way to turn. Scaling by the view's extent keeps a target just
    // outside a corner on that corner.
    Vec2 toward{local.x / tanX * half.x, local.y / tanY * half.y};
    // A target straight behind has no sideways bearing, so down is chosen.
    if (glm::length(toward) < 1e-6f) toward = {0, -1};
    SetDirection(p, toward);
    // A margin wider than half the screen stops at the centre instead of crossing it.
    const Vec2 inner{std::max(half.x - view.edgeMargin, 0.0f),
                     std::max(half.y - view.edgeMargin, 0.0f)};
    const float inf = std::numeric_limits<float>::infinity();
    const float sx = std::abs(p.direction.x) > 1e-6f ? inner.x / std::abs(p.direction.x) : inf;
    const float sy = std::abs(p.direction.y) > 1e-6f ? inner.y / std::abs(p.direction.y) : inf;
    // The nearer border wins. On 1280 x 720 without a margin, direction (0.8, 0.6) reaches the
    // side after 800 pixels but the top after 600, giving (1120, 720).
    p.screenPosition = half + p.direction * std::min(sx, sy);
    return p;
}

std::vector<NavPlacement> NavigationKit::Place(const NavView& view) {
    std::vector<NavPlacement> out;
    NavCameraMarker* camera = NavCameraMarker::Current();
    if (!camera) return out;
    const Transform& eye = camera->GetTransform();
    const Vec3 eyePosition = eye.Position();
    const Quat eyeRotation = eye.Rotation();
    NavPlayerMarker* player = NavPlayerMarker::Current();
    for (NavIndicator* indicator : NavIndicator::Shown()) {
        const Vec3 target = indicator->TargetPosition();
        NavPlacement p = Project(target, eyePosition, eyeRotation, view);
        p.indicator = indicator;
        // Replaces the camera distance that Project filled in.
        if (player) p.distance = glm::length(target - player->GetTransform().Position());
        out.push_back(p);
    }
    return out;
}

NavPlayerMarker& NavigationKit::AttachPlayerMarker(SceneObject& body) {
    if (auto* existing = body.GetComponent<NavPlayerMarker>()) return *existing;
    return body.AddComponent<NavPlayerMarker>();
}

NavCameraMarker& NavigationKit::AttachCameraMarker(SceneObject& camera) {
    if (auto* existing = camera.GetComponent<NavCameraMarker>()) return *existing;
    return camera.AddComponent<NavCameraMarker>();
}

}  // namespace Engine
