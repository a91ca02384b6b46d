/*
 * Brings the ads root into being through a short-lived helper object, whose component runs a
 * single routine and finally destroys its own owner.
 */
#include "ads/AdsLoader.h"

#include "platform/core/Log.h"

namespace TrevikAds {

void AdsLoader::OnRuntimeInitialized(Engine::Runtime& runtime) {
    if (!enabled) {
        Engine::Log::Info("ads are off for this run");
        return;
    }
    Engine::SceneObject& object = runtime.CreateObject("AdsLoader");
    object.AddComponent<AdsLoader>();
    // The loader lives until the root exists, so a first scene load cannot take it along.
    runtime.KeepAcrossLoads(object);
    loader_ = &object;
}

void AdsLoader::OnEnable() {
    // Enabling can happen more than once; the flag keeps a second ads root from being made.
    if (started_) return;
    started_ = true;
    StartRoutine(LoadAndInstantiatePrefab());
}

Engine::Routine AdsLoader::LoadAndInstantiatePrefab() {
    co_await Engine::NextFrame();
    auto tmpl = Engine::Resources::Load<Engine::Template>(TemplatePath);
    if (!tmpl) {
        Engine::Log::Error(
            "the template \"TrevikAds\" is missing from the packaged resources: no ads this run");
        co_return;
    }
    Engine::Runtime& runtime = Engine::Runtime::Current();
    runtime.Instantiate(*tmpl);
    // Comes last, since this routine belongs to the object being destroyed.
    runtime.Destroy(&Owner());
}

}  // namespace TrevikAds
