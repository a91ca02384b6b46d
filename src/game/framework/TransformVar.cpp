/*
 * Passes a transform from writers to followers through a shared variable: TransformVarSet resolves
 * and writes it, TransformVar raises the change, and TransformListener forwards it to its own
 * events.
 */
#include "game/framework/TransformVar.h"

namespace Dusklore {

void TransformVar::SetValueDirect(Engine::Transform* v) {
    if (value.Get() == v) return;
    // Stored before the event is raised, so a listener that reads Value() already gets the new
    // transform.
    value = Engine::Ref<Engine::Transform>(v);
    OnValueChanged.Invoke(v);
}

Engine::Transform* TransformVarSet::Ref() const {
    if (Reference) return Reference.Get();
    if (!path.empty())
        if (Engine::Transform* found = GetTransform().Find(path)) return found;
    return &GetTransform();
}

void TransformVarSet::OnDisable() {
    // Another writer may have taken the variable over since; leave its value alone then.
    if (Hook && Hook->Value() == Ref()) DisableHook();
}

void TransformVarSet::UpdateHook() {
    if (Hook) Hook->SetValue(Ref());
}

void TransformVarSet::DisableHook() {
    if (Hook) Hook->SetNull();
}

void TransformVarSet::RemoveHook() {
    if (Hook) Hook->SetNull();
}

// Clears the variable only while it still holds val, so another writer's value survives.
void TransformVarSet::RemoveHook(Engine::Transform* val) {
    if (Hook && Hook->Value() == val) Hook->SetNull();
}

void TransformListener::OnEnable() {
    if (!value) return;
    listener_ = value->OnValueChanged.AddListener([this](Engine::Transform* t) { Invoke(t); });
    if (InvokeOnEnable) Invoke(value->Value());
}

void TransformListener::OnDisable() {
    if (!value) return;
    value->OnValueChanged.RemoveListener(listener_);
    // Sent after unsubscribing, whatever InvokeOnEnable says: the listener's events get the
    // current value once more as it goes off.
    Invoke(value->Value());
}

void TransformListener::Invoke(Engine::Transform* t) {
    OnValueChanged.Invoke(t);
    if (InvokeNull && t == nullptr) OnValueNull.Invoke();
}

}  // namespace Dusklore
