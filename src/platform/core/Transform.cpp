/*
 * Keeps a tree of local poses and derives world poses from it on demand. Setters store local
 * values and call MarkDirty, which walks down the subtree; LocalToWorld walks up through the
 * parents and rebuilds just the matrices that are stale. World-space setters first convert their
 * argument into the parent's space and then use the local setters. SetParent relinks the tree,
 * optionally recomputes the local pose so that the object stays put, and tells the runtime.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace Engine {

void Transform::MarkDirty() {
    // The version rises on each call, even when the matrix is already stale, and the walk below
    // raises it for the descendants too. A reader that compares versions therefore notices changes
    // made between two matrix reads.
    ++version_;
    if (dirty_) {
        // Children are already dirty unless one was read since; walk them anyway, cheaply.
        for (Transform* c : children_) c->MarkDirty();
        return;
    }
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    // Repeated small rotations would otherwise drift away from unit length, which mat4_cast relies
    // on.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        // Applied right to left: scale, then rotate, then translate, then the parent's matrix.
        // Local x = 1 under an unrotated parent at x = 10 with scale 2 ends at 10 + 2 * 1 = 12.
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

// In glm's column-major layout, column 3 holds the translation.
Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? Vec3(parent_->WorldToLocal() * Vec4(p, 1.0f)) : p);
}

Quat Transform::Rotation() const {
    // Multiplies the rotations up the chain instead of extracting them from the matrix, where
    // scale is mixed in.
    return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(WorldToLocal() * Vec4(p, 1.0f));
}
// Undoes rotation only, so the direction keeps its length whatever the scale.
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 dir = target - Position();
    // With the target practically at this position there is no direction to face, so the rotation
    // is left alone.
    if (glm::length(dir) > 1e-6f) SetRotation(LookRotation(dir, up));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Keeps the order of the remaining siblings. The cached matrix is not marked stale here;
    // SetParent does that once the new link is made.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Walking up from the new parent also catches parent == this. A cycle would make LocalToWorld
    // recurse without end; throwing before anything is changed leaves the tree intact.
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) throw std::logic_error("a transform cannot be parented under itself");
    }
    // The world pose and the active state must be read while the old parent is still linked.
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    bool wasActive = Owner().ActiveInHierarchy();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = Vec3(parent_->WorldToLocal() * Vec4(pos, 1.0f));
            localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * rot);
            // Divides out the parent's scale per axis: world 6 under a parent of 2 gives local 3.
            // Where the parent's scale is 0 the world value is kept, avoiding a division by zero.
            Vec3 ps = parent_->LossyScale();
            localScale_ = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                           ps.z != 0 ? scale.z / ps.z : scale.z};
        } else {
            localPosition_ = pos;
            localRotation_ = rot;
            localScale_ = scale;
        }
    }
    MarkDirty();
    if (Runtime::HasCurrent()) Runtime::Current().OnParentChanged(Owner(), wasActive);
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Takes one name per step and, among children of equal name, follows only the first, without
// backtracking. An empty path returns this transform, and "a/" finds the same child as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->Owner().name == part && !c->Owner().destroying_) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Counts the transform itself and ancestors at any depth, not just the direct parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace Engine
