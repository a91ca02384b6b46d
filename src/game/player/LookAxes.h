#pragma once
// The look's vertical axis as the player has set it up: "Mouse Y", turned over while the
// setting "invertMouseY" is on (up looks down), whatever moves it: the mouse, the pad's right
// stick or the touch look area. Both views read it, first person and over the shoulder.

namespace Dusklore {

float LookAxisY();

}  // namespace Dusklore
