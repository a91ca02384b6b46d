/*
 * Makes the navigation components known to a registry by name, along with the fields of
 * NavIndicator.
 */
#include "platform/nav/NavTypes.h"

#include "platform/core/Registry.h"
#include "platform/nav/NavIndicator.h"
#include "platform/nav/NavMarker.h"

namespace Engine {

void RegisterNavTypes(Registry& registry) {
    // NavIndicator stands for all three types: once it is found, the whole registration is
    // skipped.
    if (registry.Find("NavIndicator")) return;
    registry.Component<NavIndicator>("NavIndicator")
        .Field("visible", &NavIndicator::visible)
        .Field("icon", &NavIndicator::icon)
        .Field("color", &NavIndicator::color)
        .Field("offset", &NavIndicator::offset);
    registry.Component<NavPlayerMarker>("NavPlayerMarker");
    registry.Component<NavCameraMarker>("NavCameraMarker");
}

}  // namespace Engine
