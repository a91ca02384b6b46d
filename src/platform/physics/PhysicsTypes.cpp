/*
 * Describes the physics components to the registry, so that authored JSON can fill their fields
 * and out-of-range values are reported through the load context. RegisterPhysicsTypes builds one
 * entry per component; ColliderFields adds what the colliders share, and NotNegative makes the
 * readers for plain float limits.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Engine {
namespace {

// A float field refused at load when it is negative (or, when `positive`, not above 0).
template <class T>
auto NotNegative(float T::*member, bool positive = false) {
    return [member, positive](T& target, const Json& j, LoadContext& ctx) {
        float value = 0;
        FieldCodec<float>::Read(value, j, ctx);
        // The comparisons are negated so that NaN, which compares false with everything, is
        // refused as well.
        if (positive ? !(value > 0) : !(value >= 0))
            ctx.Fail(positive ? "must be above 0" : "must not be negative");
        target.*member = value;
    };
}

// Hands back the builder it was given, so that a caller can chain the shape's own fields after the
// shared ones.
template <class T>
Registry::TypeBuilder<T>& ColliderFields(Registry::TypeBuilder<T>& builder) {
    // The shared fields live in Collider; name them as members of T for the registry.
    builder.Field("center", static_cast<Vec3 T::*>(&T::center))
        .Field("isTrigger", static_cast<bool T::*>(&T::isTrigger))
        .FieldFn("friction", NotNegative<T>(static_cast<float T::*>(&T::friction)))
        .FieldFn("bounciness", [](T& c, const Json& j, LoadContext& ctx) {
            float value = 0;
            FieldCodec<float>::Read(value, j, ctx);
            // Both ends are allowed; NaN fails the test too.
            if (!(value >= 0.0f && value <= 1.0f)) ctx.Fail("must be between 0 and 1");
            c.bounciness = value;
        });
    return builder;
}

}  // namespace

void RegisterPhysicsTypes(Registry& registry) {
    // Rigidbody stands for the whole set: the types are registered together, so finding it means
    // the rest are there.
    if (registry.Find("Rigidbody")) return;
    registry.Component<Rigidbody>("Rigidbody")
        .FieldFn("mass", NotNegative<Rigidbody>(&Rigidbody::mass, true))
        .FieldFn("drag", NotNegative<Rigidbody>(&Rigidbody::drag))
        .FieldFn("angularDrag", NotNegative<Rigidbody>(&Rigidbody::angularDrag))
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("freezeRotationX", &Rigidbody::freezeRotationX)
        .Field("freezeRotationY", &Rigidbody::freezeRotationY)
        .Field("freezeRotationZ", &Rigidbody::freezeRotationZ);

    auto box = registry.Component<BoxCollider>("BoxCollider");
    ColliderFields(box).FieldFn("size", [](BoxCollider& c, const Json& j, LoadContext& ctx) {
        Vec3 size;
        FieldCodec<Vec3>::Read(size, j, ctx);
        // Zero is accepted for a flat box; BuildShape raises such a side to a small minimum.
        if (!(size.x >= 0 && size.y >= 0 && size.z >= 0)) ctx.Fail("must not be negative");
        c.size = size;
    });

    auto sphere = registry.Component<SphereCollider>("SphereCollider");
    ColliderFields(sphere).FieldFn("radius", NotNegative<SphereCollider>(&SphereCollider::radius));

    auto capsule = registry.Component<CapsuleCollider>("CapsuleCollider");
    ColliderFields(capsule)
        .FieldFn("radius", NotNegative<CapsuleCollider>(&CapsuleCollider::radius))
        .FieldFn("height", NotNegative<CapsuleCollider>(&CapsuleCollider::height))
        .FieldFn("direction", [](CapsuleCollider& c, const Json& j, LoadContext& ctx) {
            int axis = 0;
            FieldCodec<int>::Read(axis, j, ctx);
            // BuildShape uses this number as an index into the scale vector.
            if (axis < 0 || axis > 2) ctx.Fail("must be 0 (X), 1 (Y) or 2 (Z)");
            c.direction = axis;
        });

    auto plane = registry.Component<PlaneCollider>("PlaneCollider");
    ColliderFields(plane);
}

}  // namespace Engine
