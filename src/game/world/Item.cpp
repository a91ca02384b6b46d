/*
 * Keeps an item's parent and local pose in step with the view mode and the hand slot. Update does
 * this each frame, while two listeners set up in OnEnable react between frames by calling
 * Unparent. The parent found in Awake is the place to return to, so the item must already sit
 * under it by then.
 */
#include "game/world/Item.h"

#include "game/player/GameControllerModeManager.h"

namespace Dusklore {

void Item::Awake() {
    _defaultParent = GetTransform().Parent();
}

void Item::OnEnable() {
    if (ronHand && !_slot) {
        _slot = ronHand;
        // Hiding the character hides its children: an item left in the hand would vanish
        // with it instead of going back to the view.
        _slotListener = _slot->OnValueChanged.AddListener([this](Engine::Transform* hand) {
            Engine::Transform* parent = GetTransform().Parent();
            // An emptied slot passes a null hand, so an item still parented to the old hand goes
            // back.
            if (parent != hand && parent != _defaultParent.Get()) Unparent();
        });
    }
    if (_modeManager) return;  // already listening
    GameControllerModeManager* modes = GameControllerModeManager::Instance();
    if (!modes) return;
    _modeManager = modes;
    _listener = modes->OnGameControllerModeChanged.AddListener([this] { Unparent(); });
}

// Both callbacks capture this item, so they must be gone before it is.
void Item::OnDestroy() {
    if (GameControllerModeManager* modes = _modeManager.Get())
        modes->OnGameControllerModeChanged.RemoveListener(_listener);
    if (_slot) _slot->OnValueChanged.RemoveListener(_slotListener);
}

void Item::Unparent() {
    GetTransform().SetParent(_defaultParent.Get(), true);
}

void Item::Update() {
    if (!ronHand) return;
    GameControllerModeManager* modes = GameControllerModeManager::Instance();
    _isThirdPerson = modes && modes->IsThirdPerson();
    Engine::Transform& t = GetTransform();
    Engine::Transform* hand = ronHand->Value();
    if (_isThirdPerson && hand) {
        // Reparents only on a change; the pose below is written every frame regardless.
        if (t.Parent() != hand) t.SetParent(hand, true);
        t.SetLocalPosition(positionOffset);
        t.SetLocalRotation(Engine::Euler(rotationOffset));
    } else {
        if (t.Parent() != _defaultParent.Get()) t.SetParent(_defaultParent.Get(), true);
        t.SetLocalPosition(viewOffset);
        t.SetLocalRotation(Engine::Identity());
    }
}

}  // namespace Dusklore
