#pragma once

#include "platform/core/Registry.h"

namespace TrevikAds {

// Registers the popup components (with their answer handlers, which the bridge calls by
// name), the popup view and the supervisor's starter.
void RegisterPopupTypes(Engine::Registry& registry);

}  // namespace TrevikAds
