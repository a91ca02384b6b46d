#pragma once
// How authored JSON values become field values. Modules add specialisations for their own
// field types (an Event, an asset handle); structs registered with Registry::Struct read
// through the generic fallback.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Resources.h"

namespace Engine {

namespace Detail {
[[noreturn]] void WrongType(const Json& j, const char* expected, LoadContext& ctx);
// Numbers are refused when they do not fit the field (1e300 in a float, 1e10 in an int).
float ReadFloat(const Json& j, LoadContext& ctx);
int ReadInt(const Json& j, LoadContext& ctx);
Color ReadColor(const Json& j, LoadContext& ctx);
SceneObject* ResolveObjectRef(const Json& j, LoadContext& ctx);
Component* FindComponentOn(SceneObject& object, const std::type_info& type);
}  // namespace Detail

template <class T>
struct FieldCodec {
    static void Read(T& out, const Json& j, LoadContext& ctx) {
        if constexpr (std::is_enum_v<T>) {
            out = static_cast<T>(Detail::ReadInt(j, ctx));
        } else {
            const StructInfo* info = Registry::Global().FindStruct(typeid(T));
            if (!info) ctx.Fail("field type has no reader");
            ReadStruct(&out, *info, j, ctx);
        }
    }
};

template <>
struct FieldCodec<bool> {
    static void Read(bool& out, const Json& j, LoadContext& ctx) {
        if (!j.is_boolean()) Detail::WrongType(j, "true or false", ctx);
        out = j.get<bool>();
    }
};
template <>
struct FieldCodec<int> {
    static void Read(int& out, const Json& j, LoadContext& ctx) { out = Detail::ReadInt(j, ctx); }
};
template <>
struct FieldCodec<float> {
    static void Read(float& out, const Json& j, LoadContext& ctx) { out = Detail::ReadFloat(j, ctx); }
};
template <>
struct FieldCodec<double> {
    // The value passes through float, so a double field holds float precision: 0.1 arrives as
    // about 0.100000001.
    static void Read(double& out, const Json& j, LoadContext& ctx) { out = Detail::ReadFloat(j, ctx); }
};
template <>
struct FieldCodec<std::string> {
    static void Read(std::string& out, const Json& j, LoadContext& ctx) {
        if (!j.is_string()) Detail::WrongType(j, "a text", ctx);
        out = j.get<std::string>();
    }
};
template <>
struct FieldCodec<Vec2> {
    static void Read(Vec2& out, const Json& j, LoadContext& ctx) {
        // The size test has to come first, as indexing a const JSON list does no bounds check.
        if (!j.is_array() || j.size() != 2) Detail::WrongType(j, "[x, y]", ctx);
        out = {Detail::ReadFloat(j[0], ctx), Detail::ReadFloat(j[1], ctx)};
    }
};
template <>
struct FieldCodec<Vec3> {
    static void Read(Vec3& out, const Json& j, LoadContext& ctx) {
        if (!j.is_array() || j.size() != 3) Detail::WrongType(j, "[x, y, z]", ctx);
        out = {Detail::ReadFloat(j[0], ctx), Detail::ReadFloat(j[1], ctx),
               Detail::ReadFloat(j[2], ctx)};
    }
};
// Colours: [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Vec4> {
    // Color and Vec4 are the same type, so every Vec4 field follows the colour rules: [1, 2, 3] is
    // accepted and gets 1 as its fourth number.
    static void Read(Vec4& out, const Json& j, LoadContext& ctx) { out = Detail::ReadColor(j, ctx); }
};
// Rotations are authored as Euler degrees [pitch, yaw, roll].
template <>
struct FieldCodec<Quat> {
    static void Read(Quat& out, const Json& j, LoadContext& ctx) {
        Vec3 e;
        // Needs exactly three numbers; [0, 90, 0] turns forward (+Z) to the right (+X).
        FieldCodec<Vec3>::Read(e, j, ctx);
        out = Euler(e);
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static void Read(std::vector<E>& out, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) Detail::WrongType(j, "a list", ctx);
        out.clear();
        // Sized once, before any element is read: a reference element queues a fixup holding the
        // address of out[i], and growing the vector later would leave that address dangling.
        out.resize(j.size());
        std::string field = ctx.fieldName;
        for (size_t i = 0; i < j.size(); ++i) {
            // Errors then name the element, such as "doors[2]".
            ctx.fieldName = field + "[" + std::to_string(i) + "]";
            FieldCodec<E>::Read(out[i], j[i], ctx);
        }
        ctx.fieldName = field;
    }
};

template <class V>
struct FieldCodec<std::map<std::string, V>> {
    static void Read(std::map<std::string, V>& out, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) Detail::WrongType(j, "an object", ctx);
        out.clear();
        // Map entries do not move when others are inserted, so fixups may keep addresses inside
        // the values.
        for (auto it = j.begin(); it != j.end(); ++it) FieldCodec<V>::Read(out[it.key()], it.value(), ctx);
    }
};

// References to scene objects: {"ref": "id"} or null. Resolved once the whole file exists,
// so an object may refer to one authored after it.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(Ref<T>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        if (!j.is_object() || !j.contains("ref")) Detail::WrongType(j, "{\"ref\": \"id\"}", ctx);
        LoadContext* c = &ctx;
        LoadContext::Position at = ctx.Here();
        Json copy = j;
        ctx.Defer([&out, c, copy, at] {
            c->MoveTo(at);
            SceneObject* target = Detail::ResolveObjectRef(copy, *c);
            if constexpr (std::is_same_v<T, SceneObject>) {
                out = Ref<T>(target);
            } else if constexpr (std::is_same_v<T, Object>) {
                out = Ref<T>(static_cast<Object*>(target));
            } else {
                auto* comp = dynamic_cast<T*>(Detail::FindComponentOn(*target, typeid(T)));
                if (!comp) {
                    for (auto& cp : target->Components()) {
                        if ((comp = dynamic_cast<T*>(cp.get()))) break;
                    }
                }
                if (!comp)
                    c->Fail("object '" + target->name +
                            "' has no component of the referenced type");
                out = Ref<T>(comp);
            }
        });
    }
};

// Assets by resource path ("Sounds/SFX/Click"); a missing asset logs one warning and stays
// none, as any missing resource does.
template <class T>
    requires std::is_base_of_v<Asset, T>
struct FieldCodec<std::shared_ptr<T>> {
    static void Read(std::shared_ptr<T>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) Detail::WrongType(j, "a resource path", ctx);
        out = Resources::Load<T>(j.get<std::string>());
    }
};

}  // namespace Engine
