#pragma once
// The on-screen movement stick: a press inside its rect and the drag that follows set the
// input layer's virtual stick to the pointer's offset from the rect's centre, over `radius`
// canvas units for full deflection (half the rect's smaller side when 0), clamped to the unit
// circle; the release, a cancelled press or hiding it sets it back to zero. The optional
// `handle` follows the finger. Only one pointer steers it at a time.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

class VirtualStick final : public Component, public PointerTarget {
public:
    float radius = 0;
    Ref<RectTransform> handle;
    bool interactable = true;

    // The deflection it last gave the input layer.
    Vec2 Value() const { return value_; }
    bool IsHeld() const { return held_; }

    bool AcceptsPointer() const override { return interactable; }
    bool PassesDragToScroll() const override { return false; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e, bool inside) override;
    void OnPointerCancel(const PointerEventData& e) override;
    void OnDisable() override;

private:
    void Steer(Vec2 position);
    void Center();

    Vec2 value_{0, 0};
    bool held_ = false;
    int64_t pointer_ = 0;
    bool pointerIsTouch_ = false;
};

}  // namespace Engine
