#pragma once
// A shared "which transform" variable: one component writes it (TransformVarSet), others
// follow it (TransformListener, a held item following the character's hand). It raises
// OnValueChanged only when the value really changes; a destroyed transform reads as none.

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Runtime.h"

namespace Dusklore {

// Base of variable assets.
class ScriptavleVar : public Engine::Asset {
public:
    bool debug = false;
};

class TransformVar : public ScriptavleVar {
public:
    // Raised with the new value on every change. Starts with no listeners, so raising it
    // never fails.
    Engine::Event<Engine::Transform*> OnValueChanged;

    virtual Engine::Transform* Value() const { return value.Get(); }
    virtual void SetValueDirect(Engine::Transform* v);  // the "Value" write
    virtual void SetValue(const TransformVar& other) { SetValueDirect(other.Value()); }
    virtual void SetNull() { SetValueDirect(nullptr); }
    virtual void SetValue(Engine::Transform* t) { SetValueDirect(t); }
    virtual void SetValue(Engine::SceneObject* o) {
        SetValueDirect(o ? &o->GetTransform() : nullptr);
    }
    virtual void SetValue(Engine::Component* c) {
        SetValueDirect(c ? &c->GetTransform() : nullptr);
    }
    virtual bool IsNull() const { return value.Get() == nullptr; }

private:
    Engine::Ref<Engine::Transform> value;
};

// Writes its Reference into the variable while enabled.
class TransformVarSet : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> Reference;  // none means this object's own transform
    std::shared_ptr<TransformVar> Hook;
    // Without a Reference: a child path below this object ("Model/RightArm/RightHand"), for
    // objects that exist only once the object is built, such as a model's joints. A path
    // that finds nothing falls back to this object's own transform.
    std::string path;

    void OnEnable() override { UpdateHook(); }
    void OnDisable() override;

    virtual void UpdateHook();
    virtual void DisableHook();
    virtual void RemoveHook();
    virtual void RemoveHook(Engine::Transform* val);

private:
    Engine::Transform* Ref() const;
};

// Forwards a variable's changes to authored events while enabled.
class TransformListener : public Engine::Component {
public:
    std::shared_ptr<TransformVar> value;
    bool InvokeOnEnable = false;
    bool InvokeNull = false;
    Engine::Event<Engine::Transform*> OnValueChanged;
    Engine::Event<> OnValueNull;

    void OnEnable() override;
    void OnDisable() override;
    virtual void Invoke(Engine::Transform* t);

private:
    int listener_ = 0;
};

}  // namespace Dusklore
