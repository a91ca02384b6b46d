#pragma once
// The frame step of animation: once a frame, after Update and the routines, timeline players
// advance and fire their cues, animators write their poses, and then the playing timelines
// write theirs, so a timeline wins over an animator on the objects both drive. All in game
// time: a time scale of 0 stands everything still.
//
// Animators and timeline players join while active and enabled and leave when disabled;
// each list keeps the order in which they joined.

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"

namespace Engine {

class Animator;
class TimelinePlayer;

class AnimationSystem final : public Subsystem {
public:
    void OnAfterUpdate() override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(TimelinePlayer& player);
    void Remove(TimelinePlayer& player);

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<TimelinePlayer>> players_;
};

// Adds the animation system to `runtime` once (a second call returns the same one) and takes
// in the animators and timeline players that are already live.
AnimationSystem& AddAnimation(Runtime& runtime);

}  // namespace Engine
