#pragma once
// A place the HUD points the player at. While its object is active, the component enabled and
// `visible` on, the navigation kit places a marker for it: on screen over the target, or at
// the screen's edge pointing toward it. Hiding the object (as a hint is cleared) hides the
// marker.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {

class NavIndicator final : public Component {
public:
    bool visible = true;
    std::string icon;  // which picture the HUD draws for it
    Color color{1, 1, 1, 1};
    Vec3 offset{0, 0, 0};  // from the object's position, in world axes

    // Where the marker points: the object's position plus `offset`.
    Vec3 TargetPosition() const;
    bool IsShown() const { return visible && IsActiveAndEnabled(); }

    // Shown indicators, in the order they became active.
    static std::vector<NavIndicator*> Shown();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
