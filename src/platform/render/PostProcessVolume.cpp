/*
 * Enabled volumes register themselves in one shared list, and the winner is picked by scanning
 * that list on every call, so a changed priority counts at the next query.
 */
#include "platform/render/PostProcessVolume.h"

#include "platform/render/EnabledList.h"

namespace Engine {
namespace {
EnabledList<PostProcessVolume>& Volumes() {
    static EnabledList<PostProcessVolume> list;
    return list;
}
}  // namespace

void PostProcessVolume::SetProfileByPath(const std::string& path) {
    SetProfile(Resources::Load<PostProfileAsset>(path));
}

PostProcessVolume* PostProcessVolume::Active() {
    PostProcessVolume* best = nullptr;
    // The strict comparison keeps the earlier volume on a tie: priorities 1, 3, 3 give the second.
    for (PostProcessVolume* v : Volumes().Items())
        if (!best || v->priority > best->priority) best = v;
    return best;
}

const std::vector<PostProcessVolume*>& PostProcessVolume::Enabled() {
    return Volumes().Items();
}

PostProcessVolume::~PostProcessVolume() {
    Volumes().Remove(this);
}

void PostProcessVolume::OnEnable() {
    Volumes().Add(this);
}

void PostProcessVolume::OnDisable() {
    Volumes().Remove(this);
}

}  // namespace Engine
