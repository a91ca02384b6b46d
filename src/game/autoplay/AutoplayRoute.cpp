/*
 * Registers the route component with its two fields by name; once the type is found, further calls
 * do nothing.
 */
#include "game/autoplay/AutoplayRoute.h"

namespace Dusklore {

void RegisterAutoplayTypes(Engine::Registry& registry) {
    if (registry.Find("AutoplayRoute")) return;
    registry.Component<AutoplayRoute>("AutoplayRoute")
        .Field("waypoints", &AutoplayRoute::waypoints)
        .Field("arriveDistance", &AutoplayRoute::arriveDistance);
}

}  // namespace Dusklore
