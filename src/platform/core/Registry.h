#pragma once
// The reflection registry: every component, asset and authored struct type registers its
// name, its authored fields and its callable methods here, explicitly, in its module's
// registration function. Scene loading, templates, data assets and authored events use only
// this registry.
//
//     registry.Component<Door>("Door")
//         .Field("interactObject", &Door::interactObject)
//         .Method("Open", &Door::Open);

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace Engine {

using Json = nlohmann::json;

class LoadContext;
class Asset;

// The optional argument of an authored call.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;
enum class ArgKind { None, Bool, Int, Float, String, Object };

struct FieldInfo {
    std::string name;
    std::function<void(Object&, const Json&, LoadContext&)> read;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Object&, const MethodArg&)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = false;
    uint32_t callbacks = 0;
    std::function<std::unique_ptr<Object>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

// Plain authored structs (a hint entry, a font row) read field by field.
struct StructInfo {
    std::string name;
    std::vector<std::pair<std::string, std::function<void(void*, const Json&, LoadContext&)>>>
        fields;
};

// Raised while loading authored data; the message names file, object and field.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resolves references and records where in a file the loader is, for error messages.
class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}

    const std::string& File() const { return file_; }
    std::string objectName;
    std::string componentName;
    std::string fieldName;
    // Ids inside a template instance are local to it: "bed1/" while building that instance.
    std::string scope;
    // The template being built inside the file ("Props/Bed"), for messages.
    std::string inTemplate;

    // Where the loader is, kept by a fixup that runs later and restored when it runs.
    struct Position {
        std::string objectName, componentName, fieldName, scope, inTemplate;
    };
    Position Here() const { return {objectName, componentName, fieldName, scope, inTemplate}; }
    void MoveTo(const Position& at);

    [[noreturn]] void Fail(const std::string& message) const;
    std::string Where() const;

    // Runs `read`, turning what the JSON reader throws on a value of the wrong shape (a
    // number where a text belongs, a missing key) into a LoadError naming where it was.
    // Loaders call it once at their boundary instead of checking every value's type.
    template <class F>
    decltype(auto) Guard(F&& read) {
        try {
            return read();
        } catch (const nlohmann::json::exception& e) {
            FailOn(e);
        }
    }

    // Objects by authored id; lookups try the current scope first, then each outer one.
    void RegisterId(const std::string& id, SceneObject* object);
    SceneObject* FindId(const std::string& id) const;
    // References are resolved once every object of the file exists.
    void Defer(std::function<void()> fixup);
    void RunDeferred();

private:
    [[noreturn]] void FailOn(const nlohmann::json::exception& e) const;

    std::string file_;
    std::unordered_map<std::string, SceneObject*> ids_;
    std::vector<std::function<void()>> deferred_;
};

// Appends ".key" or "[i]" to the field a context names, for its lifetime.
class FieldScope {
public:
    FieldScope(LoadContext& ctx, const std::string& key);
    FieldScope(LoadContext& ctx, size_t index);
    ~FieldScope();
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    LoadContext& ctx_;
    std::string saved_;
};

template <class T>
struct FieldCodec;  // specialised below and by modules for their own types

class Registry {
public:
    static Registry& Global();

    template <class T>
    class TypeBuilder {
    public:
        TypeBuilder(Registry& r, TypeInfo& info) : registry_(r), info_(info) {}
        // The member may belong to a base class of T.
        template <class M, class C>
            requires std::is_base_of_v<C, T>
        TypeBuilder& Field(std::string name, M C::*member) {
            info_.fields.push_back({std::move(name), [member](Object& o, const Json& j,
                                                               LoadContext& ctx) {
                                        FieldCodec<M>::Read(dynamic_cast<T&>(o).*member, j, ctx);
                                    }});
            return *this;
        }
        // A field read by a custom function.
        TypeBuilder& FieldFn(std::string name, std::function<void(T&, const Json&, LoadContext&)> fn) {
            info_.fields.push_back({std::move(name), [fn](Object& o, const Json& j,
                                                           LoadContext& ctx) {
                                        fn(dynamic_cast<T&>(o), j, ctx);
                                    }});
            return *this;
        }
        TypeBuilder& Method(std::string name, void (T::*fn)()) {
            info_.methods.push_back({std::move(name), ArgKind::None,
                                     [fn](Object& o, const MethodArg&) { (dynamic_cast<T&>(o).*fn)(); }});
            return *this;
        }
        template <class A>
        TypeBuilder& Method(std::string name, void (T::*fn)(A));
        // Takes over the fields and methods a base type registered.
        template <class B>
        TypeBuilder& Inherits();

    private:
        Registry& registry_;
        TypeInfo& info_;
    };

    template <class T>
    TypeBuilder<T> Component(std::string name) {
        TypeInfo& info = Add(std::move(name), typeid(T));
        info.isComponent = true;
        info.callbacks = CallbacksOf<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.create = [] { return std::make_unique<T>(); };
        }
        return TypeBuilder<T>(*this, info);
    }

    template <class T>
    TypeBuilder<T> Asset(std::string name) {
        TypeInfo& info = Add(std::move(name), typeid(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.create = [] { return std::make_unique<T>(); };
        }
        return TypeBuilder<T>(*this, info);
    }

    template <class S>
    class StructBuilder {
    public:
        explicit StructBuilder(StructInfo& info) : info_(info) {}
        template <class M>
        StructBuilder& Field(std::string name, M S::*member) {
            info_.fields.emplace_back(std::move(name), [member](void* o, const Json& j,
                                                                 LoadContext& ctx) {
                FieldCodec<M>::Read(static_cast<S*>(o)->*member, j, ctx);
            });
            return *this;
        }

    private:
        StructInfo& info_;
    };

    template <class S>
    StructBuilder<S> Struct(std::string name) {
        auto& info = structs_[std::type_index(typeid(S))];
        info.name = std::move(name);
        info.fields.clear();
        return StructBuilder<S>(info);
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(const std::type_info& type) const;
    const StructInfo* FindStruct(const std::type_info& type) const;

private:
    TypeInfo& Add(std::string name, const std::type_info& type);
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::unordered_map<std::type_index, StructInfo> structs_;
};

// Reads every field given in `fields` (an object of name → value) into `target`; an unknown
// field name is an error.
void ReadFields(Object& target, const TypeInfo& type, const Json& fields, LoadContext& ctx);
void ReadStruct(void* target, const StructInfo& info, const Json& value, LoadContext& ctx);

// Invokes an authored method with its argument, converting the argument to what the method
// takes. Throws LoadError-free runtime errors on a mismatch.
void InvokeMethod(Object& target, const MethodInfo& method, const MethodArg& arg);

}  // namespace Engine

#include "platform/core/FieldCodec.h"

namespace Engine {

template <class A>
struct MethodArgOf;
template <>
struct MethodArgOf<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool Get(const MethodArg& a);
};
template <>
struct MethodArgOf<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int Get(const MethodArg& a);
};
template <>
struct MethodArgOf<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float Get(const MethodArg& a);
};
template <>
struct MethodArgOf<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::string Get(const MethodArg& a);
};
template <>
struct MethodArgOf<const std::string&> : MethodArgOf<std::string> {};
template <class U>
struct MethodArgOf<Ref<U>> {
    static constexpr ArgKind kind = ArgKind::Object;
    static Ref<U> Get(const MethodArg& a) {
        if (auto* r = std::get_if<Ref<Object>>(&a)) {
            if constexpr (std::is_base_of_v<Component, U>) {
                if (auto* so = dynamic_cast<SceneObject*>(r->Get())) return Ref<U>(so->GetComponent<U>());
            }
            return Ref<U>(dynamic_cast<U*>(r->Get()));
        }
        return {};
    }
};
template <class U>
struct MethodArgOf<U*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static U* Get(const MethodArg& a) { return MethodArgOf<Ref<U>>::Get(a).Get(); }
};

template <class T>
template <class A>
Registry::TypeBuilder<T>& Registry::TypeBuilder<T>::Method(std::string name, void (T::*fn)(A)) {
    info_.methods.push_back({std::move(name), MethodArgOf<A>::kind,
                             [fn](Object& o, const MethodArg& a) {
                                 (dynamic_cast<T&>(o).*fn)(MethodArgOf<A>::Get(a));
                             }});
    return *this;
}

template <class T>
template <class B>
Registry::TypeBuilder<T>& Registry::TypeBuilder<T>::Inherits() {
    const TypeInfo* base = registry_.Find(typeid(B));
    if (!base) throw std::logic_error("register the base type before " + info_.name);
    for (auto& f : base->fields) info_.fields.push_back(f);
    for (auto& m : base->methods) info_.methods.push_back(m);
    return *this;
}

}  // namespace Engine
