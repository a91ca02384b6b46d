#pragma once
// A group fade over everything under its object. What a group says adds up down the
// hierarchy: opacities multiply, and `interactable` and `blocksRaycasts` hold only where every
// group above says so (a group with `ignoreParentGroups` starts afresh).
//  - alpha fades the drawing only; a group at alpha 0 still takes presses unless
//    blocksRaycasts is off too.
//  - blocksRaycasts off makes the graphics under it invisible to presses: they reach what
//    lies below.
//  - interactable off leaves the graphics in the way of presses, but no control under it
//    reacts (a press there is swallowed), and its buttons show their disabled colour.

#include "platform/core/Component.h"

namespace Engine {

struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // This group on top of what the groups above give.
    GroupState Apply(const GroupState& above) const;
    // What the enabled groups on an object and above it add up to.
    static GroupState StateOf(const SceneObject& object);
};

}  // namespace Engine
