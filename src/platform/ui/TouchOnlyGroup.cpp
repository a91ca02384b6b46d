/*
 * Asks each frame whether touch is in use and writes the answer to a CanvasGroup's alpha and
 * raycast blocking; Awake must run first, since it finds or adds that group.
 */
#include "platform/ui/TouchOnlyGroup.h"

#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"

namespace Engine {

bool TouchOnlyGroup::TouchInUse() {
    const InputDevice device = Input::LastDevice();
    return device == InputDevice::None || device == InputDevice::Touch || Input::TouchCount() > 0;
}

void TouchOnlyGroup::Awake() {
    group_ = GetComponent<CanvasGroup>();
    if (!group_) group_ = &Owner().AddComponent<CanvasGroup>();
    Apply();
}

void TouchOnlyGroup::Update() {
    Apply();
}

void TouchOnlyGroup::Apply() {
    shown_ = TouchInUse();
    group_->alpha = shown_ ? 1.0f : 0.0f;
    group_->blocksRaycasts = shown_;
}

}  // namespace Engine
