#pragma once
// The size of the dialogue box's text area on the HUD canvas (reference resolution 1920x1080).
// The dialogue template and the content check share these, so a line that passes the check
// fits the box the player sees.

namespace Dusklore::DialogueBox {

inline constexpr float kReferenceWidth = 1920;
inline constexpr float kReferenceHeight = 1080;
inline constexpr float kTextWidth = 1640;
inline constexpr float kTextHeight = 300;

}  // namespace Dusklore::DialogueBox
