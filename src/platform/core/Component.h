#pragma once
// A component is a piece of behaviour attached to a scene object. The runtime calls its hooks
// in this order: Awake (once, when its object is first active), OnEnable, Start (once, before
// its first update), then every frame Update and LateUpdate, every physics step FixedUpdate,
// and OnDisable / OnDestroy at the end. Every hook runs inside a guard: an exception is
// logged naming the object and the component, and the frame goes on.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace Engine {

class SceneObject;
class Transform;
class Collider;
class Routine;
struct TypeInfo;

// Which per-frame hooks a component type overrides; the runtime only dispatches those.
enum ComponentCallback : uint32_t {
    kCallbackUpdate = 1u << 0,
    kCallbackFixedUpdate = 1u << 1,
    kCallbackLateUpdate = 1u << 2,
    kCallbackVisibility = 1u << 3,  // OnBecameVisible or OnBecameInvisible
    kCallbackAll = 0xffffffffu,
};

// Identifies a running routine so its owner can stop it.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Component : public Object {
public:
    Component();
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics notifications, delivered during the physics step to enabled components of
    // both objects involved.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    // Visibility of the object's renderer to any active camera, evaluated once per frame.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    // Application notifications.
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Routines run on the owner's behalf and end when the owner is destroyed or deactivated.
    // A routine runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    const TypeInfo* Type() const { return type_; }
    std::string DebugName() const override;

private:
    friend class SceneObject;
    friend class Runtime;
    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint32_t callbacks_ = kCallbackAll;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // between OnEnable and OnDisable
    bool destroying_ = false;
    int listIndex_[3] = {-1, -1, -1};
};

}  // namespace Engine

#include "platform/core/SceneObject.h"

namespace Engine {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
}  // namespace Engine
