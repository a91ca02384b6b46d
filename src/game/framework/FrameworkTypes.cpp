/*
 * Describes the framework's components and assets to the registry by name, with the fields and
 * methods that can be reached by those names. It also adds the start hook that builds the
 * SaveNotice object when a runtime starts.
 */
#include "game/framework/FrameworkTypes.h"

#include "game/framework/GameEvent.h"
#include "game/framework/SaveNotice.h"
#include "game/framework/ScriptableList.h"
#include "game/framework/SfxManager.h"
#include "game/framework/TransformVar.h"
#include "platform/core/Runtime.h"

namespace Dusklore {

void RegisterFrameworkTypes(Engine::Registry& r) {
    // SfxManager stands for the whole set: once it is found, a repeated call returns here and
    // cannot add the SaveNotice hook a second time.
    if (r.Find("SfxManager")) return;
    r.Component<SaveNotice>("SaveNotice").Field("shownSeconds", &SaveNotice::shownSeconds);
    Engine::Runtime::AddStartHook("SaveNotice", &SaveNotice::OnRuntimeInitialized);
    r.Component<SfxManager>("SfxManager")
        .Method("PlaySound", &SfxManager::PlaySound)
        .Method("PlaySoundLoop", &SfxManager::PlaySoundLoop)
        .Method("Stop", &SfxManager::Stop);

    // Data is protected in the list, so the list's own static function registers it, cast to a
    // member of the concrete type.
    ScriptableList<std::shared_ptr<Engine::AudioClip>>::RegisterAs<AudioClipList>(r,
                                                                                  "AudioClipList");
    ScriptableList<std::string>::RegisterAs<StringVarList>(r, "StringVarList");

    r.Asset<TransformVar>("TransformVar").Field("debug", &TransformVar::debug);
    // RemoveHook is overloaded, so its address is ambiguous without the cast, which picks the
    // version that takes no argument.
    r.Component<TransformVarSet>("TransformVarSet")
        .Field("Reference", &TransformVarSet::Reference)
        .Field("Hook", &TransformVarSet::Hook)
        .Field("path", &TransformVarSet::path)
        .Method("UpdateHook", &TransformVarSet::UpdateHook)
        .Method("DisableHook", &TransformVarSet::DisableHook)
        .Method("RemoveHook",
                static_cast<void (TransformVarSet::*)()>(&TransformVarSet::RemoveHook));
    r.Component<TransformListener>("TransformListener")
        .Field("value", &TransformListener::value)
        .Field("InvokeOnEnable", &TransformListener::InvokeOnEnable)
        .Field("InvokeNull", &TransformListener::InvokeNull)
        .Field("OnValueChanged", &TransformListener::OnValueChanged)
        .Field("OnValueNull", &TransformListener::OnValueNull);

    r.Asset<GameEvent>("GameEvent");
    r.Component<GameEventListener>("GameEventListener")
        .Field("gameEvent", &GameEventListener::gameEvent)
        .Field("response", &GameEventListener::response)
        .Method("OnEventRaised", &GameEventListener::OnEventRaised);
}

}  // namespace Dusklore
