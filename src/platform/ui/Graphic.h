#pragma once
// Something the UI draws in its object's rect: the common part of images and text labels.
// A graphic is drawn and can be pressed only while its component is enabled and its object
// active. Its colour on screen is `color`, times the tint its control gives it for its state
// (a pressed button darkens its image), with the alpha faded by the groups above.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace Engine {

// Where and how one graphic draws this frame.
struct UiDrawContext {
    UiPlacement placement;
    float alpha = 1;  // the groups' fade
    bool clipped = false;
    ScreenRect clip;
};

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // Whether presses land on it; one that does not is as if absent for the pointer.
    bool raycastTarget = true;

    // The state colour a control puts on it; not authored.
    Color Tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    // `color` times the tint, alpha times the groups' fade.
    Color DrawColor(float groupAlpha) const;

    ScreenRect Rect() const { return PlacementOf(Owner()).rect; }

    virtual void AppendQuads(const UiDrawContext& context, std::vector<UiDrawQuad>& out) = 0;

private:
    Color tint_{1, 1, 1, 1};
};

}  // namespace Engine
