#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and the hierarchy.
// World values are derived and cached; changing a transform marks its subtree dirty.

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {

class Transform final : public Component {
public:
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return Engine::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return Engine::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
    Vec3 LossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Forward() const { return Rotation() * Vectors::Forward; }
    Vec3 Right() const { return Rotation() * Vectors::Right; }
    Vec3 Up() const { return Rotation() * Vectors::Up; }

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const;

    void Translate(const Vec3& delta) { SetPosition(Position() + delta); }
    void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * Euler(eulerDegrees)); }
    void LookAt(const Vec3& target, const Vec3& up = Vectors::Up);

    Transform* Parent() const { return parent_; }
    // Keeps the world position, rotation and scale when worldPositionStays is true,
    // else keeps the local values (the object moves with its new parent).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    int SiblingIndex() const;
    // A direct child by name, or a path of names separated by '/'. Finds inactive ones too.
    Transform* Find(std::string_view path) const;
    Transform& Root();
    bool IsChildOf(const Transform& other) const;

    // Bumped whenever this transform's world pose may have changed.
    uint64_t Version() const { return version_; }

private:
    friend class SceneObject;
    friend class Runtime;
    void MarkDirty();
    void DetachFromParent();

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Mat4 world_{1.0f};
    mutable bool dirty_ = true;
    uint64_t version_ = 0;
};

}  // namespace Engine
