/*
 * Passes the story's orders on to the movement and interaction components and keeps the one held
 * item. Locks are plain switches, not counted: a single UnlockAll undoes any number of earlier
 * locks. The held item lives under the view's transform, and AddItem always removes the old one
 * before it looks for the new template.
 */
#include "game/player/PlayerManager.h"

#include "game/player/PlayerInteract.h"
#include "game/player/PlayerMovement.h"
#include "game/world/Item.h"

namespace Dusklore {

void PlayerManager::LockAll() {
    movement->LockCam(true);
    movement->LockMovement(true);
    interact->Interactable(false);
}

void PlayerManager::LockMovement() {
    // Frees the look explicitly, so calling this after LockAll lets the player look around but not
    // walk.
    movement->LockCam(false);
    movement->LockMovement(true);
}

void PlayerManager::LockInteract() {
    interact->Interactable(false);
}

void PlayerManager::UnlockAll() {
    movement->LockCam(false);
    movement->LockMovement(false);
    interact->Interactable(true);
}

void PlayerManager::AddItem(const std::string& name) {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    if (Item* held = _currentItem.Get()) runtime.Destroy(&held->Owner());
    // Cleared at once, because the destroyed object still reads as held until the frame ends and a
    // missing template would leave it in place.
    _currentItem.Reset();
    const std::string path = "Prefabs/" + name;
    auto tmpl = Engine::Resources::Load<Engine::Template>(path);
    if (!tmpl) {
        Engine::Log::Error("no item template \"" + path + "\": the player holds nothing");
        return;
    }
    Engine::SceneObject* object = runtime.Instantiate(*tmpl, cam.Get(), true);
    if (!object) return;
    Engine::Transform& t = object->GetTransform();
    // A zero local pose puts the item exactly at the view, whatever pose it was instantiated with.
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalRotation(Engine::Identity());
    _currentItem = object->GetComponent<Item>();
}

void PlayerManager::RemoveItem() {
    // The reference reads as none once the object is really gone, at the end of the frame.
    if (Item* held = _currentItem.Get()) Engine::Runtime::Current().Destroy(&held->Owner());
}

bool PlayerManager::CheckItem(const std::string& itemName) const {
    const Item* held = _currentItem.Get();
    // An empty hand matches no name, not even an empty one.
    return held && held->itemName == itemName;
}

Item* PlayerManager::GetItem() const {
    return _currentItem.Get();
}

void PlayerManager::InteractDistance(float dis) {
    // The reach is the length of the interaction ray and takes effect at its next cast.
    interact->distance = dis;
}

void PlayerManager::SetMouseSen(float sen) {
    movement->SetMouseSen(sen);
}

void PlayerManager::SetMovementSpeed(float speed, float sen) {
    movement->SetSpeed(speed, sen);
}

void PlayerManager::ArrangePlayer() {
    // Three markers define the placement: arrPos gives the position, while the direction from
    // arrEye to arrLookDir gives pitch and yaw.
    const Engine::Vec3 look = arrLookDir->Position() - arrEye->Position();
    const Engine::Vec3 angles = Engine::EulerAngles(Engine::LookRotation(look));
    movement->UpdatePosAndAngle(arrPos->Position(), angles);
}

}  // namespace Dusklore
