#pragma once
// A player built in code on a floor, under the HUD of HudFixture (with its action button,
// movement stick and "Warning" notice added). On request, the controller mode manager and
// the camera manager join the HUD object, with a small character (an animator and a hand
// that fills the hand slot while shown) and a third-person camera written as templates.

#include <memory>
#include <string>

#include "HudFixture.h"
#include "game/player/CameraManager.h"
#include "game/player/GameControllerModeManager.h"
#include "game/player/PlayerInteract.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/world/InteractObject.h"
#include "game/world/Item.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace GameTest {

class PlayerFixture : public HudFixture {
protected:
    static constexpr float kWalkSpeed = 100;  // 2 m/s at the 0.02 s step
    static constexpr float kEye = 1.2f;

    void SetUp() override {
        HudFixture::SetUp();
        using namespace Engine;
        actionButton = &Child(*hud->container, "ActionButton");
        actionButton->SetActive(false);
        hud->Actionbtn = actionButton;
        hud->ControlsMovement = &Child(*hud->container, "MoveStick").AddComponent<CanvasGroup>();
        WriteFile("assets/resources/Anim/Notice.anim.json", R"({
            "defaultState": "Hidden",
            "states": {
              "Hidden": {"clip": {"tracks": [{"path": "Notice", "active": [[0, false]]}]}},
              "Display": {"clip": {"length": 2, "tracks": [{"path": "Notice", "active": [[0, true], [2, false]]}]}}
            }})");
        SceneObject& notice = Child(*hud->container, "Warning");
        Child(notice, "Notice");
        warningAnim = &notice.AddComponent<Animator>();
        warningAnim->controller = Resources::Load<AnimController>("Anim/Notice");
        runtime->CreateObject("Floor").AddComponent<PlaneCollider>();
    }

    // The character, its hand slot and the third-person camera, on the HUD object.
    void UseModes() {
        using namespace Engine;
        WriteFile("assets/resources/Vars/Hand.json", R"({"asset": "TransformVar"})");
        WriteFile("assets/resources/Anim/Kid.anim.json", R"({
            "parameters": {"Z": 0, "X": 0},
            "states": {"Move": {"loop": true, "clip": {"length": 1, "tracks": [{"path": "Hand", "position": [[0, [0.2, 0.6, 0.1]]]}]}}}})");
        WriteFile("assets/resources/Characters/Kid.json", R"({"object": {
            "name": "Kid",
            "components": [{"type": "Animator", "fields": {"controller": "Anim/Kid"}}],
            "children": [{"name": "Hand", "position": [0.2, 0.6, 0.1],
                          "components": [{"type": "TransformVarSet", "fields": {"Hook": "Vars/Hand"}}]}]}})");
        WriteFile("assets/resources/Cameras/Follow.json", R"({"object": {
            "name": "FollowCamera",
            "components": [{"type": "VirtualCamera", "fields": {"cameraDistance": 2, "damping": [0, 0, 0]}}]}})");
        hand = Resources::Load<Dusklore::TransformVar>("Vars/Hand");
        SceneObject& hudObject = hud->Owner();
        modes = &hudObject.AddComponent<Dusklore::GameControllerModeManager>();
        modes->ronPrefab = Resources::Load<Template>("Characters/Kid");
        cameras = &hudObject.AddComponent<Dusklore::CameraManager>();
        cameras->thirdPersonCameraPrefab = Resources::Load<Template>("Cameras/Follow");
        cameras->followTargetOffset = {0, 1, 0};
    }

    // An item template under "Prefabs/"; without `withItem` it has no Item component.
    void WriteItem(const std::string& name, bool withItem = true, bool inHand = true) {
        std::string components;
        if (withItem) {
            components = R"([{"type": "Item", "fields": {"itemName": ")" + name + R"(",)" +
                         (inHand ? R"("ronHand": "Vars/Hand",)" : "") +
                         R"("positionOffset": [0.01, 0.02, 0.03], "rotationOffset": [0, 90, 0]}}])";
        } else {
            components = "[]";
        }
        WriteFile("assets/resources/Prefabs/" + name + ".json",
                  R"({"object": {"name": ")" + name + R"(", "scale": [1, 1, 1], "components": )" +
                      components +
                      R"(, "children": [{"name": "Model", "position": [0.2, -0.2, 0.4]}]}})");
    }

    // The body with its rigid body, capsule, footstep source, movement, interaction and
    // facade, and the view; built inactive and switched on whole, as a scene load does.
    // `withModel` gives the body a first child with an animator of its own.
    void BuildPlayer(Engine::Vec3 at = {0, 0, 0}, bool withModel = false) {
        using namespace Engine;
        view = &runtime->CreateObject("View").GetTransform();
        view->SetPosition(at + Vec3(0, kEye, 0));
        body = &runtime->CreateObject("Body");
        body->SetActive(false);
        body->layer = Layers::kIgnoreRaycast;
        body->GetTransform().SetPosition(at);
        if (withModel) {
            WriteFile("assets/resources/Anim/Body.anim.json", R"({
                "parameters": {"Z": 0, "X": 0},
                "states": {"Move": {"clip": {"tracks": [{"path": "", "position": [[0, [0, 0, 0]]]}]}}}})");
            SceneObject& model = runtime->CreateObject("Model", &body->GetTransform());
            model.AddComponent<Animator>().controller =
                Resources::Load<AnimController>("Anim/Body");
        }
        rb = &body->AddComponent<Rigidbody>();
        rb->mass = 30;
        rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = true;
        auto& capsule = body->AddComponent<CapsuleCollider>();
        capsule.radius = 0.25f;
        capsule.height = 1.3f;
        capsule.center = {0, 0.65f, 0};
        capsule.friction = 0;
        source = &body->AddComponent<AudioSource>();
        movement = &body->AddComponent<Dusklore::PlayerMovement>();
        movement->cam = view;
        movement->rb = rb;
        movement->source = source;
        movement->camOffset = kEye;
        movement->walkSpeed = kWalkSpeed;
        interact = &body->AddComponent<Dusklore::PlayerInteract>();
        interact->cam = view;
        player = &body->AddComponent<Dusklore::PlayerManager>();
        player->movement = movement;
        player->interact = interact;
        player->cam = view;
        body->SetActive(true);
    }

    // An interactable box `ahead` metres in front of a view at the origin looking along +Z.
    Dusklore::InteractObject& Interactable(const std::string& name, float ahead,
                                           int* uses = nullptr) {
        Engine::SceneObject& o = runtime->CreateObject(name);
        o.GetTransform().SetPosition({0, kEye, ahead});
        o.AddComponent<Engine::BoxCollider>().size = {1, 1, 0.2f};
        auto& io = o.AddComponent<Dusklore::InteractObject>();
        if (uses) io.action.AddListener([uses] { ++*uses; });
        return io;
    }

    float HorizontalSpeed() const {
        Engine::Vec3 v = rb->Velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }

    Engine::SceneObject* actionButton = nullptr;
    Engine::Animator* warningAnim = nullptr;
    Engine::SceneObject* body = nullptr;
    Engine::Transform* view = nullptr;
    Engine::Rigidbody* rb = nullptr;
    Engine::AudioSource* source = nullptr;
    Dusklore::PlayerMovement* movement = nullptr;
    Dusklore::PlayerInteract* interact = nullptr;
    Dusklore::PlayerManager* player = nullptr;
    Dusklore::GameControllerModeManager* modes = nullptr;
    Dusklore::CameraManager* cameras = nullptr;
    std::shared_ptr<Dusklore::TransformVar> hand;
};

}  // namespace GameTest
