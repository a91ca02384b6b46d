#pragma once
// The one entry point through which the story controls the player: the locks (look,
// movement, interaction), the single held item, the interaction reach, sensitivity and
// speed, and the placement where a cutscene hands control back.
//
//   operation      look      movement   interaction   side effects
//   LockAll        locked    locked     disabled      sprint ends, body stops, button hides
//   LockMovement   unlocked  locked     unchanged     sprint ends, body stops
//   LockInteract   unchanged unchanged  disabled      button hides
//   UnlockAll      unlocked  unlocked   enabled       none (no velocity change)
//
// The player holds at most one item: a template from "Prefabs/" shown as a child of the
// view. Replacing or removing it destroys its object (at the end of the frame, so within
// that frame the held item still reads as itself).

#include <string>

#include "game/framework/Singleton.h"

namespace Dusklore {

class PlayerMovement;
class PlayerInteract;
class Item;

class PlayerManager : public Singleton<PlayerManager> {
public:
    Engine::Ref<PlayerMovement> movement;
    Engine::Ref<PlayerInteract> interact;
    Engine::Ref<Engine::Transform> cam;
    Engine::Ref<Engine::Transform> arrPos;
    Engine::Ref<Engine::Transform> arrEye;
    Engine::Ref<Engine::Transform> arrLookDir;

    void LockAll();
    void LockMovement();
    void LockInteract();
    void UnlockAll();

    void AddItem(const std::string& name);
    void RemoveItem();
    bool CheckItem(const std::string& itemName) const;
    Item* GetItem() const;

    void InteractDistance(float dis);
    void SetMouseSen(float sen);
    void SetMovementSpeed(float speed, float sen);
    void ArrangePlayer();

private:
    Engine::Ref<Item> _currentItem;
};

}  // namespace Dusklore
