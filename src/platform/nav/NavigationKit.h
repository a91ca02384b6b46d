#pragma once
// Where the HUD draws each navigation marker. Pure math over the camera marker's transform
// and a description of the view; it draws nothing.
//
// Screen space is pixels with the origin at the bottom-left and y up, the space the HUD's
// quads use. A target in front of the camera and inside the view is placed where it is seen.
// Any other target is placed on the screen's edge (kept `edgeMargin` pixels in), on the line
// from the screen centre toward the target; a target behind the camera points the way the
// player would turn to face it (behind and to the right: the right edge), and one straight
// behind points down.

#include <vector>

#include "platform/core/Math.h"

namespace Engine {

class NavIndicator;
class NavPlayerMarker;
class NavCameraMarker;
class SceneObject;

struct NavView {
    float fieldOfView = 60;       // vertical, degrees
    float aspect = 16.0f / 9.0f;  // width over height; 0 or less takes screenWidth / screenHeight
    float screenWidth = 1280;     // pixels
    float screenHeight = 720;
    float edgeMargin = 0;  // pixels between an edge marker and the border
};

struct NavPlacement {
    NavIndicator* indicator = nullptr;  // none for Project()
    bool onScreen = false;
    Vec2 screenPosition{0, 0};
    // From the screen centre toward the target, unit length (zero for a target at the centre).
    Vec2 direction{0, 0};
    // Of `direction`, degrees counter-clockwise from screen right: 0 right, 90 up, 180 left,
    // -90 down.
    float angle = 0;
    // Metres from the player marker to the target (from the camera when there is no player
    // marker).
    float distance = 0;
    // Metres ahead of the camera; negative behind it.
    float depth = 0;
};

class NavigationKit {
public:
    // Every shown indicator as the current camera marker sees it; empty without a camera
    // marker.
    static std::vector<NavPlacement> Place(const NavView& view);
    // One target seen from a camera pose (distance measured from the camera).
    static NavPlacement Project(const Vec3& target, const Vec3& cameraPosition,
                                const Quat& cameraRotation, const NavView& view);

    // The markers the player code attaches; an existing one is returned as it is.
    static NavPlayerMarker& AttachPlayerMarker(SceneObject& body);
    static NavCameraMarker& AttachCameraMarker(SceneObject& camera);
};

}  // namespace Engine
