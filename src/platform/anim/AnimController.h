#pragma once
// An animation controller: the named states an Animator can be in, each a clip (or a blend of
// clips) of keyed poses on the animated object and its children. Loaded from
// assets/resources/<path>.anim.json (see docs/animation.md); shared by every Animator that
// names it and never changed after loading.
//
// What stays true once loaded: there is at least one state and the default state exists;
// every clip track names its target by a path relative to the animated object ("" is the
// object itself); every parameter a blend reads is declared; a clip's length is at least its
// last key.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimCurve.h"
#include "platform/core/Resources.h"

namespace Engine {

// Keyed values over time on one object of the animated tree.
struct AnimClipTrack {
    int binding = 0;           // index into AnimController::bindings
    AnimCurve<Vec3> position;  // local
    AnimCurve<Quat> rotation;  // local
    AnimCurve<Vec3> scale;     // local
    AnimCurve<bool> active;
};

// A clip may also key the controller's own float parameters.
struct AnimParameterTrack {
    int parameter = 0;  // index into AnimController::parameters
    AnimCurve<float> curve;
};

struct AnimClip {
    std::string name;
    double length = 0;  // seconds; 0 for a still pose
    std::vector<AnimClipTrack> tracks;
    std::vector<AnimParameterTrack> parameters;
};

// One clip of a blend, placed at a point of the blend's parameter space.
struct AnimMotion {
    std::shared_ptr<const AnimClip> clip;
    Vec2 at{0, 0};
};

struct AnimState {
    std::string name;
    bool loop = false;
    float speed = 1;
    // Either one clip, or a blend of `motions` by the parameters in `blendParameters` (one or
    // two indices into AnimController::parameters).
    std::shared_ptr<const AnimClip> clip;
    std::vector<int> blendParameters;
    std::vector<AnimMotion> motions;

    bool IsBlend() const { return !motions.empty(); }
};

// A clip that plays over every state, looping on its own clock: a cat's tail that never
// stops, a figure's talk while it speaks. It moves only the objects its clip keys, blended
// over the state's pose by its weight, which follows the animator's target for it within
// `fade` seconds.
struct AnimLayer {
    std::string name;
    std::shared_ptr<const AnimClip> clip;
    float weight = 1;    // at the start
    float fade = 0.25f;  // seconds from 0 to 1 (0: at once)
};

struct AnimParameter {
    std::string name;
    int id = 0;  // Animator::StringToHash(name)
    float defaultValue = 0;
};

class AnimController final : public Asset {
public:
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimLayer> layers;
    std::vector<std::string> bindings;  // relative paths the clips animate
    int defaultState = 0;

    const AnimState* FindState(std::string_view name) const;
    const AnimState& DefaultState() const { return states.at(defaultState); }
    // Index into `layers` of the layer so named, or -1.
    int FindLayer(std::string_view name) const;
    // Index into `parameters` of the parameter with this id, or -1.
    int FindParameter(int id) const;

    // Builds a controller from a parsed file; `file` names it in errors. Throws LoadError
    // naming the file and the field.
    static std::shared_ptr<AnimController> Parse(const Json& doc, const std::string& file);
    static std::shared_ptr<AnimController> LoadFile(const std::filesystem::path& file,
                                                    const std::string& displayName);
};

// Weights of the points `at` for the parameter value `p` (one weight per point, summing to 1):
// a point reached exactly gets all the weight, and between points the weight moves linearly
// along the line joining them (gradient bands). With one parameter only the x of each point
// counts, and beyond the outermost points the nearest one keeps all the weight.
void BlendWeights(const std::vector<Vec2>& at, Vec2 p, bool twoDimensional,
                  std::vector<float>& weights);

}  // namespace Engine
