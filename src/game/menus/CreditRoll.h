#pragma once
// What moves the credits: while shown, it takes `position` of the Credit beside it from 1
// (the top of the roll) to 0 (its end) over `seconds` of game time, at an even pace, and
// holds it there. Shown again, it starts again from the top.

#include "platform/core/Component.h"

namespace Dusklore {

class Credit;

class CreditRoll : public Engine::Component {
public:
    float seconds = 30;  // authored: the whole roll

    void OnEnable() override;
    void Update() override;

private:
    Credit* Roll();
    float elapsed_ = 0;
};

}  // namespace Dusklore
