#pragma once
// A rectangle of colour, or of a picture, filling its object's rect. `fillAmount` below 1
// shows only that share of it, from the `fillOrigin` side along `fillMethod` (a progress bar
// filling up); the picture is cut, not squeezed. Presses land on the whole rect whatever the
// fill, and also where the colour is fully transparent: an invisible image is how a touch
// area is made. Disabling the component hides it.

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Engine {

enum class FillMethod : uint8_t { Horizontal, Vertical };

class Image final : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  // none: plain colour
    float fillAmount = 1;            // 0..1
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0 fills from the left (bottom), 1 from the right (top)

    void AppendQuads(const UiDrawContext& context, std::vector<UiDrawQuad>& out) override;
};

}  // namespace Engine
