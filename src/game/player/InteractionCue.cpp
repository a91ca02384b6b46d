/*
 * Mirrors the HUD action button as a mark on the screen. Each late update asks Place for a point
 * in pixels, shows or hides the cue by its answer, and converts the point to canvas units. First
 * person uses the screen centre; third person projects the selected object through the main
 * camera.
 */
#include "game/player/InteractionCue.h"

#include "game/player/GameControlManager.h"
#include "game/player/GameControllerModeManager.h"
#include "game/player/PlayerInteract.h"
#include "game/player/PlayerManager.h"
#include "game/world/InteractObject.h"
#include "platform/nav/NavigationKit.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

namespace Dusklore {

bool InteractionCue::Place(Engine::Vec2& at) const {
    GameControlManager* hud = GameControlManager::Instance();
    PlayerManager* player = PlayerManager::Instance();
    PlayerInteract* interact = player ? player->interact.Get() : nullptr;
    if (!hud || !hud->Actionbtn || !hud->Actionbtn->ActiveSelf() || !interact) return false;
    const Engine::Vec2 screen = Engine::Canvas::ScreenSize();
    // The centre is also the fallback when no mode manager, selected object or main camera is
    // found.
    at = screen * 0.5f;
    auto* modes = GameControllerModeManager::Instance();
    if (!modes || !modes->IsThirdPerson()) return true;

    InteractObject* selected = interact->SelectingObject();
    Engine::Camera* camera = Engine::Camera::Main();
    if (!selected || !camera) return true;
    const Engine::SceneObject& object = selected->Owner();
    const Engine::Collider* collider = object.GetComponent<Engine::Collider>();
    // The collider's centre is in the object's own space, so it has to be transformed; an object
    // without a collider is marked at its origin.
    const Engine::Vec3 target = collider ? object.GetTransform().TransformPoint(collider->center)
                                         : object.GetTransform().Position();
    Engine::NavView view;
    view.fieldOfView = camera->EffectiveFieldOfView();
    view.screenWidth = screen.x;
    view.screenHeight = screen.y;
    view.aspect = screen.x / std::max(1.0f, screen.y);
    const Engine::Transform& eye = camera->GetTransform();
    const Engine::NavPlacement p =
        Engine::NavigationKit::Project(target, eye.Position(), eye.Rotation(), view);
    // The ray found it, so it is in front; a centre just off screen keeps the cue at the edge.
    at = {std::clamp(p.screenPosition.x, 0.0f, screen.x),
          std::clamp(p.screenPosition.y, 0.0f, screen.y)};
    return true;
}

void InteractionCue::LateUpdate() {
    if (!cue) return;
    Engine::Vec2 at;
    const bool shown = Place(at);
    cue->Owner().SetActive(shown);
    if (!shown) return;
    // At a scale factor of 2, pixel (960, 540) becomes canvas position (480, 270). The floor
    // avoids a division by zero, and without a canvas the pixels are used as they are.
    const float scale = canvas ? std::max(1e-3f, canvas->ScaleFactor()) : 1.0f;
    cue->anchoredPosition = at / scale;
}

}  // namespace Dusklore
