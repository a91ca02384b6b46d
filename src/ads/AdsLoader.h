#pragma once
// Starts the ads framework by itself, without help from any scene: before the first scene
// loads it makes the object "AdsLoader", which one frame after it becomes active
// instantiates the ads root from the packaged template "TrevikAds" and goes away. Without the
// template there are no ads for the run, and one error line says why.

#include "platform/core/Runtime.h"

namespace TrevikAds {

class AdsLoader : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "TrevikAds";

    // The start hook, run once before the first scene.
    static void OnRuntimeInitialized(Engine::Runtime& runtime);
    static Engine::SceneObject* LoaderObject() { return loader_.Get(); }
    // False for a run without the framework (the program's --no-ads): the game then runs
    // as it does whenever the ads are absent.
    static inline bool enabled = true;

    void OnEnable() override;
    Engine::Routine LoadAndInstantiatePrefab();

private:
    bool started_ = false;
    static inline Engine::Ref<Engine::SceneObject> loader_;
};

// Registers the framework's components, holders and loaders, and the start hook.
void RegisterAdsTypes(Engine::Registry& registry);

}  // namespace TrevikAds
