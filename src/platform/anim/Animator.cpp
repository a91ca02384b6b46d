/*
 * Plays one controller state at a time and poses the objects its clips key. Evaluate is the frame
 * step: it binds the controller, moves the state's clock, sums the weighted clip samples into one
 * accumulator per binding, blends the layers over those sums and writes the result to the
 * transforms. Play, SetFloat and SetLayerWeight touch no transform themselves; they change what
 * the next Evaluate reads. The per-binding, per-layer and per-parameter arrays are indexed as in
 * the bound controller, so Bind has to run before they are used.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace Engine {

// The bytes are read as unsigned, so a non-ASCII name hashes alike whether or not plain char is
// signed. The id may come out negative.
int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and builds, so ids may be kept in class-wide constants.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::OnEnable() {
    if (auto* system = Runtime::Current().GetSubsystem<AnimationSystem>()) system->Add(*this);
}

void Animator::OnDisable() {
    if (auto* system = Runtime::Current().GetSubsystem<AnimationSystem>()) system->Remove(*this);
}

// Binds on demand, and does nothing more while the controller stays the same. A new controller
// resizes every array, puts the layers back to their starting weights and enters the default
// state. Values in values_ are kept, so parameters set before binding still count.
bool Animator::Bind() {
    if (!controller) {
        bound_.reset();
        state_ = nullptr;
        return false;
    }
    if (controller == bound_ && state_) return true;
    // state_ points into the states of bound_, so the two must change together.
    bound_ = controller;
    targets_.assign(bound_->bindings.size(), {});
    targetWarned_.assign(bound_->bindings.size(), false);
    accum_.assign(bound_->bindings.size(), {});
    paramSums_.assign(bound_->parameters.size(), 0);
    paramWeights_.assign(bound_->parameters.size(), 0);
    layers_.assign(bound_->layers.size(), {});
    for (size_t i = 0; i < layers_.size(); ++i)
        layers_[i].weight = layers_[i].target = bound_->layers[i].weight;
    // Has to come after bound_ is set, because Enter measures the state through the bound
    // parameters.
    Enter(bound_->DefaultState(), 0);
    return true;
}

// Turns a start time in seconds into a share of the state's length: 0.5 s at a combined speed of 2
// into a 2 s state gives 0.5. A state of no length counts as finished, at 1.
void Animator::Enter(const AnimState& state, double seconds) {
    state_ = &state;
    double length = StateLength(state);
    double rate = static_cast<double>(speed) * state.speed;
    normalized_ = length > 0 ? seconds * rate / length : 1.0;
    // Marks the frame so that an Evaluate later in it shows the start pose instead of stepping
    // past it.
    playedFrame_ = Time::FrameCount();
}

void Animator::Play(const std::string& state) {
    PlayFrom(state, 0);
}

// An unknown state leaves the current one playing and warns once per name. Playing the state that
// is already running restarts it.
void Animator::PlayFrom(const std::string& state, double seconds) {
    if (!controller) {
        if (!warnedNoController_)
            Log::Warning(DebugName() + ": animator has no controller, cannot play '" + state + "'");
        warnedNoController_ = true;
        return;
    }
    Bind();
    const AnimState* s = bound_->FindState(state);
    if (!s) {
        if (warnedStates_.insert(state).second)
            Log::Warning(DebugName() + ": animator has no state '" + state + "' in " +
                         bound_->path);
        return;
    }
    Enter(*s, seconds);
}

// The value is stored even when the controller lacks the parameter or none is set yet, so a
// controller assigned later can pick it up.
void Animator::SetFloat(const std::string& name, float value) {
    int id = StringToHash(name);
    if (controller && controller->FindParameter(id) < 0 && warnedParameters_.insert(id).second)
        Log::Warning(DebugName() + ": animator controller " + controller->path +
                     " has no parameter '" + name + "'");
    values_[id] = value;
}

void Animator::SetFloat(int id, float value) {
    if (controller && controller->FindParameter(id) < 0 && warnedParameters_.insert(id).second)
        Log::Warning(DebugName() + ": animator controller " + controller->path +
                     " has no parameter with id " + std::to_string(id));
    values_[id] = value;
}

float Animator::GetFloat(const std::string& name) const {
    return GetFloat(StringToHash(name));
}

// A stored value, whether set by a caller or written by a clip, wins over the controller's
// default; with neither, the result is 0.
float Animator::GetFloat(int id) const {
    if (auto it = values_.find(id); it != values_.end()) return it->second;
    if (controller) {
        int index = controller->FindParameter(id);
        if (index >= 0) return controller->parameters[index].defaultValue;
    }
    return 0;
}

// Sets just the target, held within 0 to 1; BlendLayers moves the actual weight towards it frame
// by frame.
void Animator::SetLayerWeight(const std::string& name, float weight) {
    const int index = Bind() ? bound_->FindLayer(name) : -1;
    if (index < 0) {
        if (warnedLayers_.insert(name).second)
            Log::Warning(DebugName() + ": animator has no layer '" + name + "'" +
                         (bound_ ? " in " + bound_->path : std::string()));
        return;
    }
    layers_[index].target = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::LayerWeight(const std::string& name) const {
    // Until Evaluate or another call binds a newly assigned controller, layers_ still belongs to
    // the old one and must not be indexed by the new one's layers.
    if (!controller || controller != bound_) return 0;
    const int index = bound_->FindLayer(name);
    return index < 0 ? 0 : layers_[index].weight;
}

bool Animator::HasLayer(std::string_view name) const {
    return controller && controller->FindLayer(name) >= 0;
}

std::string Animator::CurrentState() const {
    if (!controller) return {};
    if (controller == bound_ && state_) return state_->name;
    // Before binding, this is the state that Bind is going to enter.
    return controller->DefaultState().name;
}

bool Animator::HasState(std::string_view name) const {
    return controller && controller->FindState(name) != nullptr;
}

// The value is not wrapped or clamped: 2.25 on a looping state means two full passes and a
// quarter.
float Animator::NormalizedTime() const {
    if (!controller || controller != bound_ || !state_) return 0;
    return static_cast<float>(normalized_);
}

// For a blend this also fills weights_, which Evaluate reads afterwards, so it must run before the
// sampling. The length is the weighted mean of the clips: weights 0.25 and 0.75 on clips of 1 s
// and 2 s give 1.75 s.
double Animator::StateLength(const AnimState& state) {
    if (!state.IsBlend()) return state.clip->length;
    points_.clear();
    for (auto& m : state.motions) points_.push_back(m.at);
    Vec2 p{0, 0};
    p.x = GetFloat(bound_->parameters[state.blendParameters[0]].id);
    if (state.blendParameters.size() > 1)
        p.y = GetFloat(bound_->parameters[state.blendParameters[1]].id);
    BlendWeights(points_, p, state.blendParameters.size() > 1, weights_);
    double length = 0;
    for (size_t i = 0; i < state.motions.size(); ++i)
        length += weights_[i] * state.motions[i].clip->length;
    return length;
}

void Animator::Evaluate(float dt) {
    if (!Bind()) return;
    const AnimState& state = *state_;
    const double length = StateLength(state);
    // Time is kept as a share of the length, so when a blend parameter changes the length, the
    // phase carries on without a jump.
    if (playedFrame_ != Time::FrameCount()) {
        if (length > 0)
            normalized_ += static_cast<double>(dt) * speed * state.speed / length;
        else
            normalized_ = 1.0;
    }
    // Taking off the floor also wraps backward play: 2.25 gives 0.25 and -0.25 gives 0.75. A state
    // that does not loop holds its first or last pose.
    const double phase = state.loop ? normalized_ - std::floor(normalized_)
                                    : std::min(std::max(normalized_, 0.0), 1.0);

    for (auto& a : accum_) a = {};
    std::fill(paramSums_.begin(), paramSums_.end(), 0.0f);
    std::fill(paramWeights_.begin(), paramWeights_.end(), 0.0f);
    if (!state.IsBlend()) {
        Sample(*state.clip, phase * state.clip->length, 1.0f);
    } else {
        for (size_t i = 0; i < state.motions.size(); ++i) {
            if (weights_[i] <= 0) continue;
            const AnimClip& clip = *state.motions[i].clip;
            // Every clip is read at the same phase, not the same second, which keeps clips of
            // different lengths in step: phase 0.5 reads 0.5 s of a 1 s clip and 1 s of a 2 s
            // clip.
            Sample(clip, phase * clip.length, weights_[i]);
        }
    }
    BlendLayers(dt);
    WritePose();
}

// Layers apply in order, each over the result of the state and the layers before it.
void Animator::BlendLayers(float dt) {
    for (size_t i = 0; i < layers_.size(); ++i) {
        const AnimLayer& layer = bound_->layers[i];
        LayerPlay& play = layers_[i];
        // With a fade of 0.25 s and a dt of 0.05 s the weight moves 0.2 a frame, so 0 to 1 takes
        // five frames. A step of 1 covers the whole range at once.
        const float step = layer.fade > 0 ? dt / layer.fade : 1.0f;
        play.weight = play.weight < play.target ? std::min(play.target, play.weight + step)
                                                : std::max(play.target, play.weight - step);
        // The clock follows the animator's speed but not the state's, and keeps running while the
        // layer is out.
        play.time = std::fmod(play.time + static_cast<double>(dt) * speed, layer.clip->length);
        // Gone out: the frame it reaches 0 still writes, giving the objects back their pose.
        if (play.weight <= 0 && !play.based) continue;
        // The pose is captured once, before the layer first writes. Capturing it every frame would
        // feed the layer's own output back in, and a half-weight layer would creep to its full
        // pose.
        if (!play.based) {
            // What the objects the state leaves alone go back to when the layer goes out.
            play.basePosition.assign(accum_.size(), Vec3(0));
            play.baseScale.assign(accum_.size(), Vec3(1));
            play.baseRotation.assign(accum_.size(), Quat(1, 0, 0, 0));
            for (const AnimClipTrack& track : layer.clip->tracks) {
                if (Transform* t = Target(track.binding)) {
                    play.basePosition[track.binding] = t->LocalPosition();
                    play.baseRotation[track.binding] = t->LocalRotation();
                    play.baseScale[track.binding] = t->LocalScale();
                }
            }
            play.based = true;
        }
        const float w = play.weight;
        for (const AnimClipTrack& track : layer.clip->tracks) {
            Accum& a = accum_[track.binding];
            if (!track.rotation.Empty()) {
                Quat base = play.baseRotation[track.binding];
                // If the state or an earlier layer has posed this rotation, blend from that;
                // otherwise from the captured one.
                if (a.rotationWeight > 0) {
                    glm::vec4 v = a.rotation / a.rotationWeight;
                    base = glm::normalize(Quat(v.w, v.x, v.y, v.z));
                }
                Quat q = glm::slerp(base, track.rotation.Evaluate(play.time), w);
                a.rotation = {q.x, q.y, q.z, q.w};
                // A weight of 1 marks the sum as a finished value for the next layer and for
                // WritePose.
                a.rotationWeight = 1;
            }
            auto blend = [&](const AnimCurve<Vec3>& curve, Vec3& sum, float& weight, Vec3 base) {
                if (curve.Empty()) return;
                if (weight > 0) base = sum / weight;
                sum = glm::mix(base, curve.Evaluate(play.time), w);
                weight = 1;
            };
            blend(track.position, a.position, a.positionWeight, play.basePosition[track.binding]);
            blend(track.scale, a.scale, a.scaleWeight, play.baseScale[track.binding]);
        }
        // The base has just been written back at weight 0; the next fade-in captures a new one.
        if (play.weight <= 0) play.based = false;
    }
}

// Adds one clip's weighted values, with a separate weight per channel, so the later division
// averages just the clips that key that channel. If a clip of weight 0.75 alone keys position 4,
// the sum is 3 and 3 / 0.75 gives 4 again.
void Animator::Sample(const AnimClip& clip, double clipTime, float weight) {
    for (const AnimClipTrack& track : clip.tracks) {
        Accum& a = accum_[track.binding];
        if (!track.position.Empty()) {
            a.position += track.position.Evaluate(clipTime) * weight;
            a.positionWeight += weight;
        }
        if (!track.rotation.Empty()) {
            Quat q = track.rotation.Evaluate(clipTime);
            glm::vec4 v{q.x, q.y, q.z, q.w};
            // q and -q are one rotation; blend the ones on the same side.
            if (a.rotationWeight > 0 && glm::dot(a.rotation, v) < 0) v = -v;
            a.rotation += v * weight;
            a.rotationWeight += weight;
        }
        if (!track.scale.Empty()) {
            a.scale += track.scale.Evaluate(clipTime) * weight;
            a.scaleWeight += weight;
        }
        // Flags cannot be averaged, so the heaviest clip decides; on a tie the earlier one stays.
        if (!track.active.Empty() && weight > a.activeWeight) {
            a.active = track.active.Evaluate(clipTime);
            a.activeWeight = weight;
        }
    }
    for (const AnimParameterTrack& p : clip.parameters) {
        paramSums_[p.parameter] += p.curve.Evaluate(clipTime) * weight;
        paramWeights_[p.parameter] += weight;
    }
}

// Finds the object of a binding and keeps the reference. A failed lookup is tried again on the
// next call, so a child added later is found, while the warning comes once per binding.
Transform* Animator::Target(int binding) {
    Ref<Transform>& ref = targets_[binding];
    if (Transform* t = ref.Get()) return t;
    const std::string& path = bound_->bindings[binding];
    Transform* t = path.empty() ? &GetTransform() : GetTransform().Find(path);
    if (!t) {
        if (!targetWarned_[binding])
            Log::Warning(DebugName() + ": animator finds no child '" + path + "' that " +
                         bound_->path + " animates");
        targetWarned_[binding] = true;
        return nullptr;
    }
    ref = Ref<Transform>(t);
    return t;
}

void Animator::WritePose() {
    // Targets are written in binding order; an active key may switch off a target (or this
    // object) part-way, which only stops later frames.
    for (size_t b = 0; b < accum_.size(); ++b) {
        const Accum& a = accum_[b];
        // No weight on any channel means nothing keyed this object in this frame, so it is left as
        // it is.
        if (a.positionWeight <= 0 && a.rotationWeight <= 0 && a.scaleWeight <= 0 &&
            a.activeWeight <= 0)
            continue;
        Transform* t = Target(static_cast<int>(b));
        if (!t) continue;
        if (a.positionWeight > 0) {
            Vec3 p = a.position / a.positionWeight;
            if (t->LocalPosition() != p) t->SetLocalPosition(p);
        }
        if (a.rotationWeight > 0) {
            glm::vec4 v = a.rotation / a.rotationWeight;
            // A weighted sum of unit quaternions is shorter than 1, so it is normalized. The
            // constructor takes w first, while the sum stores it last.
            Quat q = glm::normalize(Quat(v.w, v.x, v.y, v.z));
            if (t->LocalRotation() != q) t->SetLocalRotation(q);
        }
        if (a.scaleWeight > 0) {
            Vec3 s = a.scale / a.scaleWeight;
            if (t->LocalScale() != s) t->SetLocalScale(s);
        }
        // Comes after the transform writes, so an object being switched on already has its new
        // pose.
        if (a.activeWeight > 0 && t->Owner().ActiveSelf() != a.active)
            t->Owner().SetActive(a.active);
    }
    // Keyed parameters replace values set by SetFloat. They are stored after sampling, so a blend
    // that reads them responds at the next Evaluate.
    for (size_t p = 0; p < paramSums_.size(); ++p) {
        if (paramWeights_[p] > 0)
            values_[bound_->parameters[p].id] = paramSums_[p] / paramWeights_[p];
    }
}

}  // namespace Engine
