#pragma once
// The scene's filter volume: it puts its post profile on the picture of the main camera
// while it is enabled on an active object. Of several such volumes the one with the highest
// `priority` wins (the first enabled among equals). With none, or with a volume whose profile
// is none, the picture gets the neutral look. Hiding the volume's object (the pause menu
// does) is how the look is taken off for a while.
//
// The profile can be swapped at any time, by code (SetProfile) or by an authored call
// (SetProfile with a resource path); the next frame shows the new look.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/PostProfileAsset.h"

namespace Engine {

class PostProcessVolume final : public Component {
public:
    std::shared_ptr<PostProfileAsset> profile;
    int priority = 0;

    void SetProfile(std::shared_ptr<PostProfileAsset> newProfile) {
        profile = std::move(newProfile);
    }
    const std::shared_ptr<PostProfileAsset>& Profile() const { return profile; }
    // By resource path ("PostProfiles/Sepia"); a missing profile warns once and leaves
    // the volume with none.
    void SetProfileByPath(const std::string& path);

    // The volume whose profile the picture gets, or none.
    static PostProcessVolume* Active();
    static const std::vector<PostProcessVolume*>& Enabled();

    ~PostProcessVolume() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
