#include "platform/rig/CameraBrain.h"

#include "platform/core/Transform.h"

namespace Engine {
namespace {

std::vector<Ref<CameraBrain>>& Registered() {
    static std::vector<Ref<CameraBrain>> brains;
    return brains;
}

CameraPose Mix(const CameraPose& a, const CameraPose& b, float t) {
    CameraPose out;
    out.position = a.position + (b.position - a.position) * t;
    out.rotation = glm::slerp(a.rotation, b.rotation, t);
    out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t;
    return out;
}

}  // namespace

void CameraBrain::ManualUpdate(float dt) {
    VirtualCamera* best = VirtualCamera::Best();
    if (best != live_.Get()) {
        if (best) best->PreviousStateIsInvalid();
        blending_ = best && driving_ && defaultBlend > 0;
        if (blending_) {
            // From wherever the view is now, also from the middle of another blend.
            blendFrom_ = output_;
            blendDuration_ = defaultBlend;
            blendElapsed_ = 0;
        }
        live_ = best;
    }
    if (!best) {
        driving_ = false;
        blending_ = false;
        return;
    }
    best->UpdateState(dt);
    CameraPose pose = best->State();
    if (blending_) {
        blendElapsed_ += dt;
        // Steps of 0.02 s add up to a hair under the blend time; that counts as done.
        const float t =
            blendElapsed_ >= blendDuration_ - 1e-5f ? 1.0f : blendElapsed_ / blendDuration_;
        pose = Mix(blendFrom_, pose, t * t * (3 - 2 * t));
        if (t >= 1) blending_ = false;
    }
    output_ = pose;
    driving_ = true;
    GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
}

std::vector<CameraBrain*> CameraBrain::All() {
    auto& brains = Registered();
    std::erase_if(brains, [](const Ref<CameraBrain>& b) { return !b; });
    std::vector<CameraBrain*> out;
    for (auto& b : brains) {
        if (b->IsActiveAndEnabled()) out.push_back(b.Get());
    }
    return out;
}

CameraBrain* CameraBrain::Main() {
    auto all = All();
    return all.empty() ? nullptr : all.front();
}

void CameraBrain::OnEnable() {
    Registered().emplace_back(this);
}

void CameraBrain::OnDisable() {
    std::erase_if(Registered(),
                  [this](const Ref<CameraBrain>& b) { return !b || b.Get() == this; });
    // Whatever was live is forgotten: coming back later cuts to the live camera.
    live_.Reset();
    driving_ = false;
    blending_ = false;
}

}  // namespace Engine
