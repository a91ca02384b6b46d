#pragma once
// The picture of a filter for its button when the list gives none: a small dim room (a
// wall, a moonlit window, a lamp's glow, a doorway) seen through the profile's look,
// worked out on the CPU the way the post pass does it (exposure, colour filter,
// saturation, contrast, vignette, a little grain and colour fringing). Without a profile the
// room shows as it is. The same profile always gives the same pixels.

#include <memory>

#include "platform/render/PostProfileAsset.h"
#include "platform/ui/Sprite.h"

namespace Dusklore {

inline constexpr int kFilterPreviewWidth = 160;
inline constexpr int kFilterPreviewHeight = 90;

std::shared_ptr<Engine::Sprite> MakeFilterPreview(const Engine::PostProfileAsset* profile);

}  // namespace Dusklore
