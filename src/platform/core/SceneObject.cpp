/*
 * Implements the parts of a scene object that need the complete component, registry and runtime
 * types. Both ways of adding a component end in AttachComponent, which fills in the links back to
 * the object before the runtime hears of it. Activation, lookup by name and creation are handed to
 * the current runtime, while hierarchy queries go through the object's Transform. Components
 * marked as being destroyed stay in the list for a time, so lookups and messages skip them.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"

namespace Engine {

SceneObject::SceneObject() = default;
// Defined here because deleting through unique_ptr needs the complete Component type, which the
// class declaration lacks.
SceneObject::~SceneObject() = default;

// One inactive object on the way up to the root is enough to make the result false.
bool SceneObject::ActiveInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->Parent()) {
        if (!t->Owner().activeSelf_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // With a runtime, the change goes through it; without one, just the flag is set.
    if (Runtime::HasCurrent()) {
        Runtime::Current().SetObjectActive(*this, active);
    } else {
        activeSelf_ = active;
    }
}

// Takes the callback bits from the registered type, where the template overload works them out
// from T at compile time.
Component& SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.isComponent || !type.create) throw std::logic_error(type.name + " cannot be added");
    auto object = type.create();
    auto* component = dynamic_cast<Component*>(object.release());
    AttachComponent(std::unique_ptr<Component>(component), &type, type.callbacks);
    return *component;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component, const TypeInfo* type,
                                  uint32_t callbacks) {
    // The reference stays valid after the pointer is moved into the list, since the component
    // itself does not move.
    Component& c = *component;
    c.owner_ = this;
    c.type_ = type;
    c.callbacks_ = callbacks;
    if (callbacks & kCallbackVisibility) ++visibilityListeners_;
    components_.push_back(std::move(component));
    if (Runtime::HasCurrent()) Runtime::Current().OnComponentAttached(c);
}

// Matches the exact registered name, so a base type's name does not find a derived component as
// GetComponent<T> would.
Component* SceneObject::GetComponentByTypeName(std::string_view typeName) const {
    for (auto& c : components_) {
        if (!c->destroying_ && c->type_ && c->type_->name == typeName) return c.get();
    }
    return nullptr;
}

bool SceneObject::SendMessage(std::string_view method) {
    return SendMessage(method, std::string());
}

bool SceneObject::SendMessage(std::string_view method, const std::string& argument) {
    bool any = false;
    // Copy the list: a handler may add components.
    std::vector<Component*> targets;
    for (auto& c : components_) targets.push_back(c.get());
    for (Component* c : targets) {
        // Tested just before each call, so a component that an earlier handler marked for
        // destruction is skipped.
        if (!c->type_ || c->destroying_) continue;
        const MethodInfo* m = c->type_->FindMethod(method);
        if (!m) continue;
        // Set before the call: the result says that a method was found, not that it succeeded.
        any = true;
        MethodArg arg;
        // The text reaches only methods declared to take a string; others get a default argument.
        if (m->arg == ArgKind::String) arg = argument;
        Runtime::Guard(c, m->name.c_str(), [&] { m->invoke(*c, arg); });
    }
    return any;
}

int SceneObject::ChildObjectCount() const {
    return transform_->ChildCount();
}
SceneObject& SceneObject::ChildObject(int index) const {
    return transform_->GetChild(index)->Owner();
}
SceneObject* SceneObject::ParentObject() const {
    return transform_->Parent() ? &transform_->Parent()->Owner() : nullptr;
}

// Unlike SetActive, this and Create have no fallback and need a current runtime.
SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    return Runtime::Current().Find(nameOrPath);
}

SceneObject* SceneObject::Create(std::string name) {
    return &Runtime::Current().CreateObject(std::move(name));
}

}  // namespace Engine
