#pragma once
// A held item, on the root of its template under "Prefabs/". The player facade puts it
// under the view; from then on it sits at `viewOffset` from the view's origin, or, while the
// third-person character is shown, in that character's hand at the authored offsets. Its local pose
// is rewritten every frame, so it cannot drift. A mode change puts it back under the view at once;
// the next frame picks the hand again if the character is shown. When the hand leaves the slot (the
// character hidden for a cutscene) the item leaves the hand at once too, so it is not hidden along
// with the character.

#include <memory>
#include <string>

#include "game/framework/TransformVar.h"
#include "platform/core/Runtime.h"

namespace Dusklore {

class GameControllerModeManager;

class Item : public Engine::Component {
public:
    std::string itemName;
    // The character's hand while the character is shown; empty otherwise. Without a slot
    // the item never moves by itself.
    std::shared_ptr<TransformVar> ronHand;
    Engine::Vec3 positionOffset{0, 0, 0};
    Engine::Vec3 rotationOffset{0, 0, 0};  // Euler degrees
    // Where the item sits under the first-person view. A big item (the doll) is held low and
    // to the side, so it does not cover what the player looks at.
    Engine::Vec3 viewOffset{0, 0, 0};

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    void Unparent();

    Engine::Transform* DefaultParent() const { return _defaultParent.Get(); }

private:
    bool _isThirdPerson = false;
    Engine::Ref<Engine::Transform> _defaultParent;
    Engine::Ref<GameControllerModeManager> _modeManager;  // the one Unparent listens to
    int _listener = 0;
    std::shared_ptr<TransformVar> _slot;  // the hand slot listened to
    int _slotListener = 0;
};

}  // namespace Dusklore
