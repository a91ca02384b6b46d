/*
 * Assembles a runtime in a fixed order: types go into the global registry, the runtime is built
 * from the options, then the subsystems are added to it. The caller owns the result. The headless
 * flag goes both into the runtime, with the options, and to the choice of audio.
 */
#include "game/GameRuntime.h"

#include "ads/AdsLoader.h"
#include "analytics/TrevikAnalytics.h"
#include "game/GameTypes.h"
#include "game/framework/PlayerVolumes.h"
#include "game/menus/LoadFailureReturn.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/CoreTypes.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderRegistration.h"
#include "platform/render/RenderSystem.h"
#include "platform/rig/CameraRigSystem.h"
#include "platform/rig/RigTypes.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "notifications/NotificationTypes.h"
#include "popups/PopupTypes.h"

namespace Dusklore {

// Has no guard of its own and runs for each runtime created, so every function called here must
// put up with a repeated call, as RegisterGameTypes does by returning early.
void RegisterAllTypes() {
    Engine::Registry& r = Engine::Registry::Global();
    Engine::RegisterCoreTypes(r);
    Engine::RegisterPhysicsTypes(r);
    Engine::RegisterAudioTypes(r);
    Engine::RegisterAnimTypes(r);
    Engine::RegisterRigTypes(r);
    Engine::RegisterNavTypes(r);
    Engine::RegisterUiTypes(r);
    Engine::RegisterRenderTypes(r);
    RegisterAnalyticsTypes(r);
    TrevikAds::RegisterAdsTypes(r);
    TrevikAds::RegisterPopupTypes(r);
    RegisterNotificationTypes(r);
    RegisterGameTypes(r);
}

void AddGameSubsystems(Engine::Runtime& runtime, bool headless) {
    // Input first: everything after it sees this frame's keys while events are delivered.
    Engine::AddInput(runtime);
    Engine::AddScriptedInput(runtime);
    Engine::AddPhysics(runtime);
    Engine::AddAnimation(runtime);
    Engine::AddCameraRig(runtime);
    Engine::AddUi(runtime);
    // Headless too: visibility triggers need it; the window program attaches its renderer.
    Engine::AddRender(runtime, nullptr);
    // Without `headless` no audio is added here.
    if (headless) Engine::AddAudio(runtime, std::make_unique<Engine::SilentAudioBackend>());
    AddLoadFailureReturn(runtime);
    AddPlayerVolumes(runtime);
    // The font library is reached through Default(), not through `runtime`, so each call sets the
    // same sink again.
    Engine::FontLibrary::Default().SetWarningSink(
        [](const std::string& m) { Engine::Log::Warning(m); });
}

std::unique_ptr<Engine::Runtime> CreateGameRuntime(Engine::RuntimeOptions options) {
    RegisterAllTypes();
    // Read before the move below, which leaves `options` unfit to ask.
    bool headless = options.headless;
    auto runtime = std::make_unique<Engine::Runtime>(std::move(options));
    AddGameSubsystems(*runtime, headless);
    return runtime;
}

}  // namespace Dusklore
