#pragma once
// Base of everything the runtime owns and hands out by handle: scene objects, components and
// assets. Each object carries a small life block shared with every Ref to it, so a Ref can
// tell, without touching freed memory, whether its object still lives.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Engine {

struct LifeBlock {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return instanceId_; }
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeBlock>& Life() const { return life_; }

    // A readable name for logs: the scene object's name, or "object/Component" for components.
    virtual std::string DebugName() const = 0;

protected:
    // Called by the runtime when the object is really freed (end of frame).
    void MarkDead() { life_->alive = false; }
    friend class Runtime;
    friend class SceneObject;

private:
    std::shared_ptr<LifeBlock> life_;
    uint64_t instanceId_;
};

// Thrown when code dereferences a Ref whose object is none or destroyed.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A handle to an Object. Reads as none once the object is destroyed (the destruction itself
// waits for the end of the frame, so a Ref stays valid within the frame of the call).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), life_(object ? object->Life() : nullptr) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.Get()), life_(ptr_ ? other.LifeBlockPtr() : nullptr) {}

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }

    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }

    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

    const std::shared_ptr<LifeBlock>& LifeBlockPtr() const { return life_; }

private:
    T& Deref() const {
        T* p = Get();
        if (!p) throw MissingReferenceError("missing reference: the object is none or was destroyed");
        return *p;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<LifeBlock> life_;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace Engine
