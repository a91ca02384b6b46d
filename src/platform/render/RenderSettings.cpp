/*
 * Tracks the enabled settings in one shared list and answers which of them applies: the first one
 * in it, or null when none is enabled.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/EnabledList.h"

namespace Engine {
namespace {
EnabledList<RenderSettings>& Settings() {
    static EnabledList<RenderSettings> list;
    return list;
}
}  // namespace

// Returns a snapshot by value; the fog colour's alpha is dropped in the conversion to three parts.
FogDesc RenderSettings::Fog() const {
    FogDesc f;
    f.mode = fogMode;
    f.color = Vec3(fogColor);
    f.density = fogDensity;
    f.start = fogStart;
    f.end = fogEnd;
    return f;
}

RenderSettings* RenderSettings::Active() {
    const auto& items = Settings().Items();
    return items.empty() ? nullptr : items.front();
}

RenderSettings::~RenderSettings() {
    Settings().Remove(this);
}

void RenderSettings::OnEnable() {
    Settings().Add(this);
}

void RenderSettings::OnDisable() {
    Settings().Remove(this);
}

}  // namespace Engine
