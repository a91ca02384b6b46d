#pragma once
// Clips of models for animation controllers: a controller names one as "MODEL#CLIP"
// ("models/Ron.glb#walk"), and its keys become tracks on the objects spawned for the
// model's nodes (see docs/models.md).

#include <functional>
#include <string>
#include <string_view>

#include "platform/anim/AnimController.h"

namespace Engine {

// Whether `reference` names a model's clip rather than one of the controller's own.
bool IsModelClipReference(std::string_view reference);

// Appends the tracks of the model clip `reference` to `clip`, each on the object at
// `under` + "/" + the node's path (just the node's path when `under` is empty); `binding`
// gives the controller's binding index of a path. Lengthens the clip to the model clip's
// length. Throws LoadError when the model does not load or has no such clip.
void AppendModelClip(std::string_view reference, const std::string& under,
                     const std::function<int(const std::string&)>& binding, AnimClip& clip);

}  // namespace Engine
