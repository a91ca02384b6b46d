#pragma once
// The two ends the navigation kit measures from: the player marker (on the player's body;
// distances to targets are measured from it) and the camera marker (on the view camera;
// markers are placed as this camera sees them). With several of one kind, the one that
// became active last counts.

#include "platform/core/Component.h"

namespace Engine {

class NavPlayerMarker final : public Component {
public:
    static NavPlayerMarker* Current();
    void OnEnable() override;
    void OnDisable() override;
};

class NavCameraMarker final : public Component {
public:
    static NavCameraMarker* Current();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
