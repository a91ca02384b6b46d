/*
 * Turns the time spent shown into a scroll position: enabling zeroes the clock, and each update
 * advances it.
 */
#include "game/menus/CreditRoll.h"

#include <algorithm>

#include "game/menus/Credit.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace Dusklore {

void CreditRoll::OnEnable() {
    elapsed_ = 0;
    if (Credit* credit = Roll()) credit->position = 1;
}

void CreditRoll::Update() {
    elapsed_ += Engine::Time::DeltaTime();
    // With 30 seconds, 7.5 elapsed gives 0.75; zero seconds goes straight to the end.
    if (Credit* credit = Roll())
        credit->position = seconds > 0 ? 1 - std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 0;
}

Credit* CreditRoll::Roll() {
    return Owner().GetComponent<Credit>();
}

}  // namespace Dusklore
