/*
 * Carries out the parts of a component that depend on its owner or the runtime: routines go to the
 * current Runtime, while the transform and name come from the owning object.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"

namespace Engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
const std::string& Component::Name() const { return owner_->name; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The runtime handles the change when it can; without an owner or a current runtime, only the
    // flag is set.
    if (owner_ && Runtime::HasCurrent()) {
        Runtime::Current().SetComponentEnabled(*this, enabled);
    } else {
        enabled_ = enabled;
    }
}

bool Component::IsActiveAndEnabled() const {
    // A component being destroyed counts as inactive even while its flag is still set.
    return enabled_ && owner_ && owner_->ActiveInHierarchy() && !destroying_;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Runtime::Current().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Runtime::Current().StopRoutine(handle); }

void Component::StopAllRoutines() { Runtime::Current().StopRoutinesOf(*this); }

std::string Component::DebugName() const {
    std::string type;
    if (type_) {
        type = type_->name;
    } else {
        // Unregistered types (tests, engine internals): the readable C++ name.
        int status = 0;
        // The returned buffer is malloc'd and must be freed here; on failure it is null, which
        // free accepts.
        char* readable = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
        type = status == 0 && readable ? readable : typeid(*this).name();
        std::free(readable);
    }
    return (owner_ ? owner_->name : std::string("?")) + "/" + type;
}

}  // namespace Engine
