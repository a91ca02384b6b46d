/*
 * Multiplies the authored colour by the control's tint, then fades alpha alone.
 */
#include "platform/ui/Graphic.h"

namespace Engine {

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * tint_;
    c.w *= groupAlpha;
    return c;
}

}  // namespace Engine
