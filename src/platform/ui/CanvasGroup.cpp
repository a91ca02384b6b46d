/*
 * Combines the enabled canvas groups on an object and its ancestors into one state: alphas
 * multiply, while the two flags must hold in every group counted.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

namespace Engine {

GroupState CanvasGroup::Apply(const GroupState& above) const {
    const GroupState base = ignoreParentGroups ? GroupState{} : above;
    return {base.alpha * std::clamp(alpha, 0.0f, 1.0f), base.interactable && interactable,
            base.blocksRaycasts && blocksRaycasts};
}

GroupState CanvasGroup::StateOf(const SceneObject& object) {
    std::vector<const CanvasGroup*> groups;
    for (const SceneObject* o = &object; o; o = o->ParentObject()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled()) continue;
            groups.push_back(g);
        }
        // Apply would discard whatever lies above this group, so the walk can stop.
        if (!groups.empty() && groups.back()->ignoreParentGroups) break;
    }
    GroupState state;
    // Groups were gathered from the object upward; going backwards applies the outermost first.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) state = (*it)->Apply(state);
    return state;
}

}  // namespace Engine
