/*
 * Tracks the player and camera markers in lists that OnEnable and OnDisable maintain, and answers
 * Current from the newest usable entry. Both kinds share the same templates.
 */
#include "platform/nav/NavMarker.h"

#include <algorithm>
#include <vector>

namespace Engine {
namespace {

// Markers of one kind in the order they became active; the last live one counts.
template <class M>
std::vector<Ref<M>>& Registered() {
    // Each marker type gets its own static list, so the two kinds do not compete.
    static std::vector<Ref<M>> markers;
    return markers;
}
template <class M>
M* Latest() {
    auto& all = Registered<M>();
    std::erase_if(all, [](const Ref<M>& r) { return !r; });
    // Walks from the newest entry back, so when the last marker is inactive an earlier active one
    // takes over.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->IsActiveAndEnabled()) return it->Get();
    }
    return nullptr;
}
template <class M>
void Forget(M* marker) {
    std::erase_if(Registered<M>(), [marker](const Ref<M>& r) { return !r || r.Get() == marker; });
}

}  // namespace

NavPlayerMarker* NavPlayerMarker::Current() {
    return Latest<NavPlayerMarker>();
}
void NavPlayerMarker::OnEnable() {
    Registered<NavPlayerMarker>().emplace_back(this);
}
void NavPlayerMarker::OnDisable() {
    Forget(this);
}

NavCameraMarker* NavCameraMarker::Current() {
    return Latest<NavCameraMarker>();
}
void NavCameraMarker::OnEnable() {
    Registered<NavCameraMarker>().emplace_back(this);
}
void NavCameraMarker::OnDisable() {
    Forget(this);
}

}  // namespace Engine
