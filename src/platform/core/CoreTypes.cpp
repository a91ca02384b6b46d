#include "platform/core/CoreTypes.h"

#include "platform/core/Registry.h"

namespace Engine {

void RegisterCoreTypes(Registry& registry) {
    if (registry.Find("Transform")) return;
    // Position, rotation and scale are authored as object keys; the type exists so that
    // references can point at a transform.
    registry.Component<Transform>("Transform");
}

}  // namespace Engine
