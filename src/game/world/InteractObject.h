#pragma once
// Something the player uses by looking at it and pressing the action input. It may demand a
// held item (which the use consumes) or empty hands, and runs its authored action:
//
//   requiredItem   player holds                  result
//   ""             anything or nothing           action
//   "/"            nothing                       action
//   "/"            an item                       warning notice, `warning`, no action
//   a name         an item with that itemName    the item is destroyed, then action
//   a name         another item, or nothing      nothing at all
//
// While `interactable` is off every use is ignored. The warning notice is the HUD's active
// "Warning" object playing "Display"; without it the refusal does nothing at all.

#include <functional>
#include <string>

#include "platform/core/Runtime.h"

namespace Dusklore {

class InteractObject : public Engine::Component {
public:
    static constexpr const char* kEmptyHands = "/";

    bool interactable = true;
    Engine::Event<> action;
    Engine::Event<> warning;

    void InvokeEvent();
    void ChangeRequiredItem(const std::string& name) { requiredItem = name; }
    // Makes `a` the action's only runtime callback; the first time, it also switches off
    // the first authored listener (later authored listeners keep running).
    void AddEvent(std::function<void()> a);

    const std::string& RequiredItem() const { return requiredItem; }

private:
    std::string requiredItem;
    bool _clearedPersistentListener = false;
};

}  // namespace Dusklore
