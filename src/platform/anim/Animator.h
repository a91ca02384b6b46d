#pragma once
// Plays the states of an animation controller on its object and the object's children: the
// closet door swinging open, the stove knob turning, the body blending idle and walk by its
// "Z" and "X" parameters.
//
// What stays true:
//  - The animator is evaluated once a frame, after Update and the routines, in game time, so
//    a time scale of 0 stands it still. A timeline that drives the same objects writes after
//    it and wins for that frame.
//  - Until the first Play it is in the controller's default state, from that state's start.
//  - Play restarts the state from its beginning, even when it is the current state. The frame
//    of a Play shows the state's first pose; time runs from the next frame on. A state that
//    does not loop holds its last pose.
//  - Float parameters keep their values across Play and controller changes; one never set
//    reads the controller's default (or 0 when the controller does not declare it).
//  - The state is kept while the object is inactive and carries on when it is active again.
//  - The controller's layers play over whatever state it is in, each on its own looping clock
//    (kept across Play), and move only what their clips key: at weight 1 a layer's pose wins
//    for those objects, at 0 the state's (or, for objects the state does not key, the pose
//    they had when the layer came in) is back. A layer's weight follows SetLayerWeight within
//    the layer's fade.
//  - Mistakes in the scene (an unknown state, a missing child, no controller) warn once per
//    animator and name, never every frame.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Engine {

class Animator final : public Component {
public:
    std::shared_ptr<AnimController> controller;  // authored as a resource path ("Anim/ClosetDoor")
    float speed = 1;  // authored: multiplies every state's own speed; 0 holds the pose

    void Play(const std::string& state);
    // Plays `state` as if it had started `seconds` ago (timelines start a state at the exact
    // moment of their cue, whatever the frame step).
    void PlayFrom(const std::string& state, double seconds);

    void SetFloat(const std::string& name, float value);
    void SetFloat(int id, float value);
    float GetFloat(const std::string& name) const;
    float GetFloat(int id) const;
    // The id of a parameter name; the same name always gives the same id, so callers compute
    // it once (a class-wide constant) and pass the id every frame.
    static int StringToHash(std::string_view name);

    // Aims the layer `name` at `weight` (0 to 1); it gets there within the layer's fade.
    void SetLayerWeight(const std::string& name, float weight);
    // The layer's weight this frame; 0 for a layer the controller does not have.
    float LayerWeight(const std::string& name) const;
    bool HasLayer(std::string_view name) const;

    // The current state's name; empty with no controller.
    std::string CurrentState() const;
    bool HasState(std::string_view name) const;
    // Passes through the current state: 0 at its start, 1 at its end, 2.5 half-way through a
    // looping state's third pass. A still pose (length 0) reads 1 at once.
    float NormalizedTime() const;

    // Advances by `dt` game seconds and writes the pose. The animation system calls it.
    void Evaluate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    // Weighted sums of what the clips of this frame want for one target.
    struct Accum {
        Vec3 position{0};
        float positionWeight = 0;
        glm::vec4 rotation{0};
        float rotationWeight = 0;
        Vec3 scale{0};
        float scaleWeight = 0;
        bool active = false;
        float activeWeight = 0;
    };

    // A layer as it plays here.
    struct LayerPlay {
        float weight = 0, target = 0;
        double time = 0;
        bool based = false;  // whether `base` holds the pose from before it came in
        std::vector<Vec3> basePosition, baseScale;
        std::vector<Quat> baseRotation;
    };

    bool Bind();  // follows a changed controller; false when there is none
    void BlendLayers(float dt);
    void Enter(const AnimState& state, double seconds);
    double StateLength(const AnimState& state);
    void Sample(const AnimClip& clip, double clipTime, float weight);
    void WritePose();
    Transform* Target(int binding);

    // Held, so that a replaced controller cannot be mistaken for a new one at its address.
    std::shared_ptr<const AnimController> bound_;
    const AnimState* state_ = nullptr;
    double normalized_ = 0;
    uint64_t playedFrame_ = ~uint64_t(0);
    std::unordered_map<int, float> values_;
    std::vector<Ref<Transform>> targets_;
    std::vector<bool> targetWarned_;
    std::vector<float> weights_;
    std::vector<Vec2> points_;
    std::vector<Accum> accum_;
    std::vector<LayerPlay> layers_;
    std::vector<float> paramSums_, paramWeights_;
    std::set<std::string> warnedStates_, warnedLayers_;
    std::set<int> warnedParameters_;
    bool warnedNoController_ = false;
};

}  // namespace Engine
