/*
 * Keeps one shared list of indicators, which OnEnable adds to and OnDisable removes from; Shown
 * filters it down to those to be marked now.
 */
#include "platform/nav/NavIndicator.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace Engine {
namespace {

std::vector<Ref<NavIndicator>>& Registered() {
    static std::vector<Ref<NavIndicator>> indicators;
    return indicators;
}

}  // namespace

Vec3 NavIndicator::TargetPosition() const {
    return GetTransform().Position() + offset;
}

std::vector<NavIndicator*> NavIndicator::Shown() {
    auto& all = Registered();
    // Empty references go first, because the loop below calls through each one that remains.
    std::erase_if(all, [](const Ref<NavIndicator>& r) { return !r; });
    std::vector<NavIndicator*> out;
    for (auto& r : all) {
        if (r->IsShown()) out.push_back(r.Get());
    }
    return out;
}

void NavIndicator::OnEnable() {
    // Appending keeps the list in order of enabling.
    Registered().emplace_back(this);
}

void NavIndicator::OnDisable() {
    std::erase_if(Registered(),
                  [this](const Ref<NavIndicator>& r) { return !r || r.Get() == this; });
}

}  // namespace Engine
