/*
 * Turns authored JSON into typed field values and method calls by way of tables of registered
 * types. A reader looks up a type, matches each JSON key to a registered field and runs that
 * field's reader, while the shared LoadContext tracks the current position so that an error can
 * name it. Object references found on the way are queued with Defer and resolved by RunDeferred,
 * which has to run after the objects' ids are registered. Authored listeners are read in the same
 * two stages, then called later through InvokeAuthored, which picks the receiver and passes the
 * argument.
 */
#include "platform/core/Registry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/ContentJson.h"
#include "platform/core/Event.h"
#include "platform/core/Runtime.h"

namespace Engine {

// The first match wins, so a field registered before Inherits hides a base field of the same name.
// Null means unknown, and callers turn that into an error.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

// The result points into the methods vector, and listeners keep it, so adding methods to a type
// after listeners were read could leave them with a dangling pointer.
const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (auto& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

// Overwrites the position without saving the old one. The file name is not part of it, since one
// context serves one file.
void LoadContext::MoveTo(const Position& at) {
    objectName = at.objectName;
    componentName = at.componentName;
    fieldName = at.fieldName;
    scope = at.scope;
    inTemplate = at.inTemplate;
}

// Empty parts are left out. A full result reads: f.json (in template 'Props/Bed'): object 'Lamp',
// component 'Door', field 'x'.
std::string LoadContext::Where() const {
    std::string where = file_;
    if (!inTemplate.empty()) where += " (in template '" + inTemplate + "')";
    if (!objectName.empty()) where += ": object '" + objectName + "'";
    if (!componentName.empty()) where += ", component '" + componentName + "'";
    if (!fieldName.empty()) where += ", field '" + fieldName + "'";
    return where;
}

void LoadContext::Fail(const std::string& message) const { throw LoadError(Where() + ": " + message); }

void LoadContext::FailOn(const nlohmann::json::exception& e) const {
    Fail(JsonErrorReason(e));
}

// The id is stored as given, without adding the scope, so an object inside a template instance
// must be registered under its full id, such as "bed1/lamp", for FindId to see it as local. The
// pointer is not owned.
void LoadContext::RegisterId(const std::string& id, SceneObject* object) {
    if (ids_.count(id)) Fail("the id '" + id + "' is used twice");
    ids_[id] = object;
}

// With scope "a/b/" and id "x" this tries "a/b/x", then "a/x", then "x", so the innermost object
// wins. A scope must end in a slash, because the cut starts its search just before the last
// character.
SceneObject* LoadContext::FindId(const std::string& id) const {
    std::string prefix = scope;
    while (true) {
        auto it = ids_.find(prefix + id);
        if (it != ids_.end()) return it->second;
        // Tested before the cut below, which would underflow on an empty prefix.
        if (prefix.empty()) return nullptr;
        // Drop the innermost scope: "a/b/" -> "a/".
        size_t cut = prefix.find_last_of('/', prefix.size() - 2);
        prefix = cut == std::string::npos ? std::string() : prefix.substr(0, cut + 1);
    }
}

void LoadContext::Defer(std::function<void()> fixup) { deferred_.push_back(std::move(fixup)); }

void LoadContext::RunDeferred() {
    // Fixups may add more (a listener's target resolving a nested reference).
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // Runs a copy: a fixup that calls Defer may make the vector reallocate, which would
        // destroy the function while it is running.
        auto fn = deferred_[i];
        fn();
    }
    deferred_.clear();
}

// Built on the first call, so registration code can use it whatever the order in which static
// objects are initialised.
Registry& Registry::Global() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::Add(std::string name, const std::type_info& type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    // Taken before the move. The TypeInfo sits on the heap, so its address survives rehashing, and
    // both byType_ and the type builders can hold on to it.
    TypeInfo& ref = *info;
    byName_[name] = std::move(info);
    byType_[std::type_index(type)] = &ref;
    return ref;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

// Points at the map's own element. Rehashing an unordered_map does not move its elements, so the
// pointer holds while more structs are registered.
const StructInfo* Registry::FindStruct(const std::type_info& type) const {
    auto it = structs_.find(std::type_index(type));
    return it == structs_.end() ? nullptr : &it->second;
}

const TypeInfo* FindTypeInfo(const std::type_info& type) { return Registry::Global().Find(type); }

// Fields missing from the JSON keep the value they have. The JSON library's default object type
// sorts its keys, so fields are read in key order, not file order, and no reader may count on
// another field having been read first.
void ReadFields(Object& target, const TypeInfo& type, const Json& fields, LoadContext& ctx) {
    if (!fields.is_object()) ctx.Fail("\"fields\" must be an object");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Set before the lookup so that the unknown-field error names the key too.
        ctx.fieldName = it.key();
        const FieldInfo* field = type.FindField(it.key());
        if (!field) ctx.Fail("unknown field for " + type.name);
        try {
            field->read(target, it.value(), ctx);
        } catch (const LoadError&) {
            // A LoadError already carries its location. Without this clause the std::exception
            // handler below would catch it and prefix the location a second time.
            throw;
        } catch (const nlohmann::json::exception& e) {
            ctx.Fail(JsonErrorReason(e));
        } catch (const std::exception& e) {
            ctx.Fail(e.what());
        }
    }
    ctx.fieldName.clear();
}

// The target is cast to the registered struct without a check, so info must describe the type
// target really points to.
void ReadStruct(void* target, const StructInfo& info, const Json& value, LoadContext& ctx) {
    if (!value.is_object()) Detail::WrongType(value, ("an object (" + info.name + ")").c_str(), ctx);
    // Kept so that nested names build on it: inside "hint", the field "text" is reported as
    // "hint.text", and the outer name comes back at the end.
    std::string outer = ctx.fieldName;
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool found = false;
        for (auto& [name, read] : info.fields) {
            if (name != it.key()) continue;
            ctx.fieldName = outer + "." + name;
            read(target, it.value(), ctx);
            found = true;
            break;
        }
        if (!found) {
            ctx.fieldName = outer + "." + it.key();
            ctx.Fail("unknown field for " + info.name);
        }
    }
    ctx.fieldName = outer;
}

// The empty case avoids a leading dot. Scopes must nest, since each one restores the whole name it
// found: "items", then index 2, then "name" gives "items[2].name".
FieldScope::FieldScope(LoadContext& ctx, const std::string& key)
    : ctx_(ctx), saved_(ctx.fieldName) {
    ctx.fieldName = saved_.empty() ? key : saved_ + "." + key;
}

FieldScope::FieldScope(LoadContext& ctx, size_t index) : ctx_(ctx), saved_(ctx.fieldName) {
    ctx.fieldName = saved_ + "[" + std::to_string(index) + "]";
}

FieldScope::~FieldScope() {
    ctx_.fieldName = saved_;
}

namespace Detail {
namespace {

template <class T>
T ReadValue(const Json& j, LoadContext& ctx) {
    T value{};
    FieldCodec<T>::Read(value, j, ctx);
    return value;
}

}  // namespace

// Ends in Fail, which throws. Callers depend on that and go on to use the value as if its type
// were right.
void WrongType(const Json& j, const char* expected, LoadContext& ctx) {
    ctx.Fail(std::string("expected ") + expected + ", found " + j.dump());
}

float ReadFloat(const Json& j, LoadContext& ctx) {
    if (!j.is_number()) WrongType(j, "a number", ctx);
    const double value = j.get<double>();
    // Written as a negated comparison so that NaN, for which every ordered comparison is false, is
    // rejected along with values beyond the float range.
    if (!(std::abs(value) <= std::numeric_limits<float>::max()))
        ctx.Fail("the number " + j.dump() + " is too large");
    return static_cast<float>(value);
}

int ReadInt(const Json& j, LoadContext& ctx) {
    // A number written with a fraction, such as 3.0, is stored as floating point and is refused
    // here.
    if (!j.is_number_integer()) WrongType(j, "an integer", ctx);
    // The two storage kinds are tested apart: a huge unsigned value read as int64_t could turn
    // negative and pass the upper limit.
    const bool fits =
        j.is_number_unsigned()
            ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
            : j.get<int64_t>() >= std::numeric_limits<int>::min() &&
                  j.get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) ctx.Fail("the number " + j.dump() + " is too large");
    return j.get<int>();
}

Color ReadColor(const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            // Parsing must have reached the end of the text, so "#12345G" stops at the G and falls
            // through to the error.
            if (end && *end == '\0') {
                // Adds an opaque alpha so both forms unpack alike: "#FF8000" becomes 0xFF8000FF,
                // giving 1, 128/255 (about 0.5), 0 and 1.
                if (s.size() == 7) v = (v << 8) | 0xff;
                return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f,
                        ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f};
            }
        }
        WrongType(j, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", ctx);
    }
    // Array components are taken as they are, with no clamping to 0..1, and a missing alpha
    // becomes 1.
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) WrongType(j, "a colour [r, g, b(, a)]", ctx);
    return {ReadFloat(j[0], ctx), ReadFloat(j[1], ctx), ReadFloat(j[2], ctx),
            j.size() == 4 ? ReadFloat(j[3], ctx) : 1.0f};
}

// Finds only ids registered so far and searches from the context's current scope, so it belongs in
// a deferred fixup that has restored its position. It never returns null: an unknown id throws.
SceneObject* ResolveObjectRef(const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("ref")) WrongType(j, "{\"ref\": \"id\"}", ctx);
    const Json& id = j.at("ref");
    if (!id.is_string()) WrongType(id, "an id", ctx);
    SceneObject* target = ctx.FindId(id.get<std::string>());
    if (!target) ctx.Fail("dangling reference to '" + id.get<std::string>() + "'");
    return target;
}

// Compares exact dynamic types, so a component of a derived class does not match. With several of
// the same type, the first is returned.
Component* FindComponentOn(SceneObject& object, const std::type_info& type) {
    for (auto& c : object.Components()) {
        if (std::type_index(typeid(*c)) == std::type_index(type)) return c.get();
    }
    return nullptr;
}

void GuardListener(const std::function<void()>& call) { Runtime::Guard(nullptr, "event listener", call); }

void InvokeAuthored(const AuthoredListener& l, const MethodArg* dynamicArg) {
    SceneObject* target = l.target.Get();
    if (!target) {
        Log::Error("event listener: its target object is none or was destroyed");
        return;
    }
    // Without a component type the scene object itself receives the call, which is what the
    // built-in SetActive expects.
    Object* receiver = target;
    if (l.type) {
        receiver = nullptr;
        for (auto& c : target->Components()) {
            const TypeInfo* t = c->Type();
            if (t == l.type) {
                receiver = c.get();
                break;
            }
        }
        if (!receiver) {
            for (auto& c : target->Components()) {
                if (c->Type() && c->Type()->FindMethod(l.method->name) == l.method) {
                    receiver = c.get();
                    break;
                }
            }
        }
        if (!receiver) {
            Log::Error("event listener: '" + target->name + "' has no " + l.type->name);
            return;
        }
    }
    // A value passed by the event replaces the authored one. The listener's dynamic flag is not
    // consulted here, so the caller decides by passing null or not.
    const MethodArg& arg = dynamicArg ? *dynamicArg : l.arg;
    Runtime::Guard(receiver, l.method->name.c_str(), [&] { l.method->invoke(*receiver, arg); });
}

void ReadAuthoredListeners(std::vector<AuthoredListener>& out, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) WrongType(j, "a list of listeners", ctx);
    out.clear();
    // Sized once, up front. The fixups below keep a reference to this vector plus an index, so it
    // must stay where it is, at this size, until RunDeferred has run.
    out.resize(j.size());
    std::string field = ctx.fieldName;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& item = j[i];
        ctx.fieldName = field + "[" + std::to_string(i) + "]";
        if (!item.is_object()) WrongType(item, "a listener object", ctx);
        for (auto it = item.begin(); it != item.end(); ++it) {
            static const char* known[] = {"target", "component", "method", "arg", "enabled", "dynamic"};
            bool ok = false;
            for (auto* k : known) ok = ok || it.key() == k;
            if (!ok) ctx.Fail("unknown listener key '" + it.key() + "'");
        }
        if (!item.contains("target") || !item.contains("method")) ctx.Fail("a listener needs a target and a method");
        AuthoredListener& l = out[i];
        auto text = [&](const char* key) {
            std::string value;
            FieldScope at(ctx, key);
            FieldCodec<std::string>::Read(value, item.at(key), ctx);
            return value;
        };
        std::string method = text("method");
        if (item.contains("component")) {
            std::string comp = text("component");
            l.type = Registry::Global().Find(comp);
            if (!l.type) ctx.Fail("unknown component type '" + comp + "'");
            l.method = l.type->FindMethod(method);
            if (!l.method) ctx.Fail(comp + " has no method '" + method + "'");
        } else {
            // Static because the listener keeps a pointer to it long after this function returns.
            static const MethodInfo setActive{
                "SetActive", ArgKind::Bool, [](Object& o, const MethodArg& a) {
                    dynamic_cast<SceneObject&>(o).SetActive(MethodArgOf<bool>::Get(a));
                }};
            if (method != "SetActive") ctx.Fail("a listener without a component can only call SetActive");
            l.method = &setActive;
        }
        // An absent key leaves the listener's default in place.
        auto flag = [&](const char* key, bool& out) {
            if (!item.contains(key)) return;
            FieldScope at(ctx, key);
            FieldCodec<bool>::Read(out, item.at(key), ctx);
        };
        flag("enabled", l.enabled);
        flag("dynamic", l.dynamic);
        if (item.contains("arg")) {
            const Json& a = item.at("arg");
            FieldScope at(ctx, "arg");
            switch (l.method->arg) {
                // Fail throws, so this case does not run on into the next one.
                case ArgKind::None: ctx.Fail("method '" + method + "' takes no argument");
                case ArgKind::Bool:
                    l.arg = ReadValue<bool>(a, ctx);
                    break;
                case ArgKind::Int:
                    l.arg = ReadInt(a, ctx);
                    break;
                case ArgKind::Float:
                    l.arg = ReadFloat(a, ctx);
                    break;
                case ArgKind::String:
                    l.arg = ReadValue<std::string>(a, ctx);
                    break;
                case ArgKind::Object: {
                    size_t index = i;
                    // The fixup runs after this loop has moved on, so it takes its own copies of
                    // the JSON and the position. The context is held by pointer and must still
                    // exist then.
                    Json copy = a;
                    LoadContext* c = &ctx;
                    LoadContext::Position at = ctx.Here();
                    ctx.Defer([&out, index, copy, c, at] {
                        c->MoveTo(at);
                        // A null argument is allowed and leaves the listener's argument unset,
                        // while a null target is refused below.
                        if (!copy.is_null())
                            out[index].arg = Ref<Object>(ResolveObjectRef(copy, *c));
                    });
                    break;
                }
            }
        }
        size_t index = i;
        Json target = item.at("target");
        // The shape is checked at once, and only the id lookup has to wait for the other objects.
        if (!target.is_object() || !target.contains("ref")) {
            FieldScope at(ctx, "target");
            WrongType(target, "{\"ref\": \"id\"}", ctx);
        }
        LoadContext* c = &ctx;
        LoadContext::Position at = ctx.Here();
        ctx.Defer([&out, index, target, c, at] {
            c->MoveTo(at);
            out[index].target = Ref<SceneObject>(ResolveObjectRef(target, *c));
            const AuthoredListener& l = out[index];
            if (l.type) {
                bool has = false;
                // Makes a missing component a load error instead of a log line when the event
                // fires. It needs the resolved target, hence its place in the fixup.
                for (auto& comp : l.target->Components()) has = has || comp->Type() == l.type;
                if (!has)
                    c->Fail("listener target '" + l.target->name + "' has no " + l.type->name);
            }
        });
    }
    ctx.fieldName = field;
}

}  // namespace Detail

// An int counts as true unless it is 0. Other kinds, floats included, give false.
bool MethodArgOf<bool>::Get(const MethodArg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    return false;
}
// Floats lose their fraction toward zero: 2.9 gives 2 and -2.9 gives -2. A bool gives 1 or 0, and
// anything else 0.
int MethodArgOf<int>::Get(const MethodArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b;
    return 0;
}
// Unlike the int version this does not convert a bool, which gives 0.
float MethodArgOf<float>::Get(const MethodArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    return 0;
}
// Numbers are not turned into text: any other kind gives an empty string.
std::string MethodArgOf<std::string>::Get(const MethodArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return {};
}

// Conversion happens inside the registered closure, through MethodArgOf. Unlike InvokeAuthored
// this has no Runtime::Guard around it, so what the method throws reaches the caller.
void InvokeMethod(Object& target, const MethodInfo& method, const MethodArg& arg) {
    method.invoke(target, arg);
}

}  // namespace Engine
