#pragma once
// Clips everything under its object to the object's rect: drawing is cut at its edges and
// presses outside it do not reach what lies under it. A scroll view's viewport carries one.
// Masks inside masks clip to the overlap.

#include "platform/core/Component.h"

namespace Engine {

class RectMask final : public Component {};

}  // namespace Engine
