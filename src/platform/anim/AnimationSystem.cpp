/*
 * Drives the listed timeline players and animators once per frame, after the update. Players
 * advance first, then animators evaluate, then players apply their poses, so an animator cannot
 * overwrite in the same frame what a timeline has just posed. Components are held through Refs,
 * which are checked again before each use.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/core/Time.h"

namespace Engine {
namespace {

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    for (auto& r : list)
        if (r.Get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T& item) {
    // Also sweeps out Refs whose object is gone.
    std::erase_if(list, [&](const Ref<T>& r) { return r.Get() == &item || !r; });
}

}  // namespace

void AnimationSystem::Add(Animator& animator) {
    AddOnce(animators_, animator);
}
void AnimationSystem::Remove(Animator& animator) {
    RemoveFrom(animators_, animator);
}
void AnimationSystem::Add(TimelinePlayer& player) {
    AddOnce(players_, player);
}
void AnimationSystem::Remove(TimelinePlayer& player) {
    RemoveFrom(players_, player);
}

void AnimationSystem::OnAfterUpdate() {
    const float dt = Time::DeltaTime();
    // Snapshots: a cue or an active key may switch objects, and so these lists, mid-step.
    const std::vector<Ref<TimelinePlayer>> players = players_;
    for (auto& ref : players) {
        if (TimelinePlayer* p = ref.Get(); p && p->IsActiveAndEnabled())
            Runtime::Guard(p, "timeline", [&] { p->Advance(dt); });
    }
    // Copied only now, so an animator that a cue has just added is still evaluated this frame.
    const std::vector<Ref<Animator>> animators = animators_;
    for (auto& ref : animators) {
        if (Animator* a = ref.Get(); a && a->IsActiveAndEnabled())
            Runtime::Guard(a, "animator", [&] { a->Evaluate(dt); });
    }
    // Goes through the same players that advanced above; one added since then waits for the next
    // frame.
    for (auto& ref : players) {
        if (TimelinePlayer* p = ref.Get(); p && p->IsActiveAndEnabled())
            Runtime::Guard(p, "timeline", [&] { p->ApplyPose(); });
    }
}

AnimationSystem& AddAnimation(Runtime& runtime) {
    if (auto* existing = runtime.GetSubsystem<AnimationSystem>()) return *existing;
    AnimationSystem& system = runtime.AddSubsystem<AnimationSystem>();
    // Picks up components that were active before the system existed; Add ignores those already
    // listed.
    for (Animator* a : runtime.FindObjectsOfType<Animator>())
        if (a->IsActiveAndEnabled()) system.Add(*a);
    for (TimelinePlayer* p : runtime.FindObjectsOfType<TimelinePlayer>())
        if (p->IsActiveAndEnabled()) system.Add(*p);
    return system;
}

}  // namespace Engine
