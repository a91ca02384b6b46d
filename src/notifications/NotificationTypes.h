#pragma once
// The reminder notifications' types, for scenes and templates.

#include "platform/core/Registry.h"

void RegisterNotificationTypes(Engine::Registry& r);
