#pragma once
// The credits roll: an animation drives `position` and the scroll view follows it every
// frame (1 shows the top of the text, 0 its end).

#include "platform/ui/ScrollRect.h"

namespace Dusklore {

class Credit : public Engine::Component {
public:
    Engine::Ref<Engine::ScrollRect> scrollRect;
    float position = 1;

    void Update() override { scrollRect->verticalNormalizedPosition = position; }
};

}  // namespace Dusklore
