#include "game/chapters/ChapterTypes.h"

#include "game/chapters/GameManager.h"
#include "game/chapters/GameManager1.h"
#include "game/chapters/GameManager10.h"

namespace Dusklore {
namespace {

// A chapter script answers the calls authored against the base (the cutscenes' Controls)
// as well as its own; every chapter shares these fields and methods.
template <class T>
Engine::Registry::TypeBuilder<T> RegisterChapter(Engine::Registry& r, const char* name) {
    auto builder = r.Component<T>(name);
    builder.template Inherits<GameManager>()
        .Field("director", &T::director)
        .Field("dialogueSystem", &T::dialogueSystem)
        .Method("TriggerEvent", &T::TriggerEvent)
        .template Method<const std::string&>("PlayCutscene", &T::PlayCutscene);
    return builder;
}

}  // namespace

void RegisterChapterTypes(Engine::Registry& r) {
    // Registering again would free the type records that live components point at.
    if (r.Find("GameManager")) return;
    r.Component<GameManager>("GameManager")
        .Field("PlayForceTimerAdAtTimelineEnd", &GameManager::PlayForceTimerAdAtTimelineEnd)
        .Method("SetHint", &GameManager::SetHint)
        .Method("Controls", &GameManager::Controls);
    RegisterChapter<GameManager1>(r, "GameManager1");
    r.Component<GameManager10>("GameManager10")
        .Method("StopTimerAd", &GameManager10::StopTimerAd)
        .Method("End", &GameManager10::End);
}

}  // namespace Dusklore
