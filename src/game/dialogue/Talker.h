#pragma once
// A figure that talks while its own lines are in the dialogue box: when a line of its
// `speaker` comes up, its animator's talk layer (the model's talk clip) comes in over what
// the figure is doing, and it goes out again when the box moves on to someone else or
// closes. A figure in a state of its own making (pointing, kneeling, pleading) keeps it:
// the talk comes in only over the states named in `restStates` (any state when empty).

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Dusklore {

class Talker : public Engine::Component {
public:
    std::string speaker;                     // authored: the line table's role ("MOM", "DOLL")
    Engine::Ref<Engine::Animator> animator;  // authored; the figure's own when none
    std::string layer = "Talk";              // authored: the animator's layer that talks
    std::vector<std::string> restStates;     // authored: the states talk may come in over

    // Whether the figure is talking this frame (its layer aimed at full weight).
    bool Talking() const { return talking_; }

    void LateUpdate() override;
    void OnDisable() override;

private:
    bool AtRest() const;

    bool talking_ = false;
};

}  // namespace Dusklore
