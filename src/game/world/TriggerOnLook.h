#pragma once
// Fires its action the first time its object becomes visible to a camera (cutscene cameras
// included), then switches itself off for good.

#include "platform/core/Runtime.h"

namespace Dusklore {

class TriggerOnLook : public Engine::Component {
public:
    Engine::Event<> action;

    void OnBecameVisible() override;
};

}  // namespace Dusklore
