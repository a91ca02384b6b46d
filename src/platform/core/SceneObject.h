#pragma once
// A scene object: a name, a tag, an active flag and an ordered list of components, the first
// of which is always its Transform. Objects belong to a scene (or to the kept set that
// survives scene loads) and are created and destroyed through the runtime.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace Engine {

class Component;
class Transform;
class Scene;
struct TypeInfo;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& GetTransform() const { return *transform_; }
    Scene* GetScene() const { return scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    // Adds a component of a registered type (scene loading and tests use this).
    Component& AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponentByTypeName(std::string_view typeName) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Calls the named method on every component of this object that has it (authored buttons
    // and the popup bridge address objects this way). Returns false when none had it.
    bool SendMessage(std::string_view method);
    bool SendMessage(std::string_view method, const std::string& argument);

    std::string DebugName() const override { return name; }

    // Some component here overrides OnBecameVisible or OnBecameInvisible (switched on or
    // not): only such objects are worth asking whether a camera sees them.
    bool HearsVisibility() const { return visibilityListeners_ > 0; }

    // Hierarchy without the Transform type, for the templates above.
    int ChildObjectCount() const;
    SceneObject& ChildObject(int index) const;
    SceneObject* ParentObject() const;

    // The first active object of that name in the loaded scenes; a name with '/' walks
    // children from a root. Inactive objects are not found.
    static SceneObject* Find(std::string_view nameOrPath);
    static SceneObject* Create(std::string name);

private:
    friend class Runtime;
    friend class Scene;
    friend class Transform;
    SceneObject();
    void AttachComponent(std::unique_ptr<Component> component, const TypeInfo* type,
                         uint32_t callbacks);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroying_ = false;
    int visibilityListeners_ = 0;  // components whose type hears OnBecameVisible/Invisible
};

// Bits of per-frame hooks a component type really overrides, worked out at compile time so
// that objects with no Update cost nothing per frame.
template <class T>
constexpr uint32_t CallbacksOf();

}  // namespace Engine

#include "platform/core/Component.h"

namespace Engine {

template <class T>
constexpr uint32_t CallbacksOf() {
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        mask |= kCallbackUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        mask |= kCallbackFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        mask |= kCallbackLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnBecameVisible), void (Component::*)()> ||
                  !std::is_same_v<decltype(&T::OnBecameInvisible), void (Component::*)()>)
        mask |= kCallbackVisibility;
    return mask;
}

const TypeInfo* FindTypeInfo(const std::type_info& type);

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component), FindTypeInfo(typeid(T)), CallbacksOf<T>());
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> result;
    for (auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) result.push_back(t);
    }
    return result;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (int i = 0; i < ChildObjectCount(); ++i) {
        if (auto* t = ChildObject(i).GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    if (!includeInactive && !ActiveInHierarchy()) return result;
    for (auto* t : GetComponents<T>()) result.push_back(t);
    for (int i = 0; i < ChildObjectCount(); ++i) {
        for (auto* t : ChildObject(i).GetComponentsInChildren<T>(includeInactive))
            result.push_back(t);
    }
    return result;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->ParentObject()) {
        if (auto* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace Engine

#include "platform/core/Transform.h"
