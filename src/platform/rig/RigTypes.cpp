/*
 * Makes the virtual camera and the camera brain known to the component registry, tying authored
 * JSON field names to their members. Fields that accept whatever their type can hold bind straight
 * to a member pointer. Those with a limited range or a fixed set of names go through a function
 * that reads the JSON and reports a bad value through the load context.
 */
#include "platform/rig/RigTypes.h"

#include "platform/core/Registry.h"
#include "platform/rig/CameraBrain.h"
#include "platform/rig/VirtualCamera.h"

namespace Engine {
namespace {

// Enumerations are authored by name ("HardLockToTarget") or by number.
template <class E>
E ReadEnum(const Json& j, LoadContext& ctx,
           std::initializer_list<std::pair<const char*, E>> names) {
    // Names must match exactly, including case.
    if (j.is_string()) {
        for (auto& [name, value] : names) {
            if (j.get<std::string>() == name) return value;
        }
    } else if (j.is_number_integer()) {
        // A number counts only if it equals a listed value: for updateMethod 1 gives LateUpdate,
        // while 2 and the fractional 1.0 fall through to the error.
        for (auto& [name, value] : names) {
            if (j == static_cast<int>(value)) return value;
        }
    }
    std::string options;
    for (auto& [name, value] : names) options += std::string(options.empty() ? "" : ", ") + name;
    // No value is returned past this point, so Fail must not return. An updateMethod of 2 reports
    // "must be one of PhysicsStep, LateUpdate, not 2".
    ctx.Fail("must be one of " + options + ", not " + j.dump());
}

void ReadNonNegative(float& out, const Json& j, LoadContext& ctx) {
    FieldCodec<float>::Read(out, j, ctx);
    // Zero passes, which defaultBlend needs: 0 means a cut. The member already holds the rejected
    // value when this fails.
    if (out < 0) ctx.Fail("must not be negative");
}

}  // namespace

void RegisterRigTypes(Registry& registry) {
    // Makes a repeated call harmless; finding VirtualCamera stands for both types, so they must
    // stay registered together.
    if (registry.Find("VirtualCamera")) return;
    registry.Component<VirtualCamera>("VirtualCamera")
        .Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .FieldFn("body",
                 [](VirtualCamera& c, const Json& j, LoadContext& ctx) {
                     c.body =
                         ReadEnum<CameraBody>(j, ctx,
                                              {{"ThirdPersonFollow", CameraBody::ThirdPersonFollow},
                                               {"HardLockToTarget", CameraBody::HardLockToTarget}});
                 })
        .Field("shoulderOffset", &VirtualCamera::shoulderOffset)
        .Field("verticalArmLength", &VirtualCamera::verticalArmLength)
        .FieldFn("cameraDistance",
                 [](VirtualCamera& c, const Json& j, LoadContext& ctx) {
                     ReadNonNegative(c.cameraDistance, j, ctx);
                 })
        .FieldFn("damping",
                 [](VirtualCamera& c, const Json& j, LoadContext& ctx) {
                     FieldCodec<Vec3>::Read(c.damping, j, ctx);
                     if (c.damping.x < 0 || c.damping.y < 0 || c.damping.z < 0)
                         ctx.Fail("must not be negative");
                 })
        .FieldFn("fieldOfView", [](VirtualCamera& c, const Json& j, LoadContext& ctx) {
            FieldCodec<float>::Read(c.fieldOfView, j, ctx);
            // Both ends are excluded: the tangent of half the angle is 0 at 0 degrees and
            // unbounded at 180.
            if (c.fieldOfView <= 0 || c.fieldOfView >= 180)
                ctx.Fail("must be above 0 and below 180 degrees");
        });
    registry.Component<CameraBrain>("CameraBrain")
        .FieldFn("defaultBlend", [](CameraBrain& b, const Json& j,
                                    LoadContext& ctx) { ReadNonNegative(b.defaultBlend, j, ctx); })
        .FieldFn("updateMethod", [](CameraBrain& b, const Json& j, LoadContext& ctx) {
            b.updateMethod = ReadEnum<BrainUpdate>(j, ctx,
                                                   {{"PhysicsStep", BrainUpdate::PhysicsStep},
                                                    {"LateUpdate", BrainUpdate::LateUpdate}});
        });
}

}  // namespace Engine
