#pragma once
// Brings the notifications kit into the run: at start it instantiates the kit's own object
// (`NotificationsPrefab`) under its own object and initialises the kit, cancelling whatever
// an earlier run left pending. It sits on the ads root, which lives for the whole run.

#include <memory>

#include "platform/core/Runtime.h"

class NotificationController : public Engine::Component {
public:
    std::shared_ptr<Engine::Template> NotificationsPrefab;

    void Start() override;
    // Instantiates the kit object and initialises the kit; callable again by the scene.
    void Init();
};
