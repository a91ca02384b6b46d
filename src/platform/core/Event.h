#pragma once
// An event with authored listeners (from scene data: a target object, a component type, a
// method and an optional argument; each can be switched off) and runtime listeners added by
// code. Authored listeners run first, in authored order. Each listener runs inside a guard:
// an exception is logged naming the target, and the other listeners still run.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace Engine {

struct AuthoredListener {
    Ref<SceneObject> target;
    const TypeInfo* type = nullptr;  // the component type; none means the object itself
    const MethodInfo* method = nullptr;
    MethodArg arg;
    bool enabled = true;
    // When set, the event's own argument is passed instead of `arg`.
    bool dynamic = false;
};

namespace Detail {
void InvokeAuthored(const AuthoredListener& listener, const MethodArg* dynamicArg);
void GuardListener(const std::function<void()>& call);
template <class A>
MethodArg ToMethodArg(const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int> || std::is_same_v<D, float> ||
                  std::is_same_v<D, std::string>)
        return MethodArg(a);
    else if constexpr (std::is_pointer_v<D>)
        return MethodArg(Ref<Object>(static_cast<Object*>(a)));
    else
        return MethodArg();
}
}  // namespace Detail

template <class... Args>
class Event {
public:
    using ListenerId = int;

    std::vector<AuthoredListener> authored;

    ListenerId AddListener(std::function<void(Args...)> fn) {
        int id = nextId_++;
        runtime_.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(runtime_, [id](auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { runtime_.clear(); }
    bool HasListeners() const { return !authored.empty() || !runtime_.empty(); }
    int AuthoredCount() const { return static_cast<int>(authored.size()); }
    void SetAuthoredEnabled(int index, bool on) { authored.at(index).enabled = on; }

    void Invoke(Args... args) {
        // Copies, so a listener may add or remove listeners while the event runs.
        auto authoredCopy = authored;
        for (auto& l : authoredCopy) {
            if (!l.enabled) continue;
            if constexpr (sizeof...(Args) == 1) {
                MethodArg dyn = Detail::ToMethodArg(args...);
                Detail::InvokeAuthored(l, l.dynamic ? &dyn : nullptr);
            } else {
                Detail::InvokeAuthored(l, nullptr);
            }
        }
        auto runtimeCopy = runtime_;
        // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
        for (auto& listener : runtimeCopy) {
            auto& fn = listener.second;
            Detail::GuardListener([&] { fn(args...); });
        }
    }

private:
    int nextId_ = 1;
    std::vector<std::pair<int, std::function<void(Args...)>>> runtime_;
};

namespace Detail {
// Reads [{"target": {"ref": "id"}, "component": "Door", "method": "Open", "arg": ..,
// "enabled": true}, ...]; the method must exist at load time.
void ReadAuthoredListeners(std::vector<AuthoredListener>& out, const Json& j, LoadContext& ctx);
}  // namespace Detail

template <class... Args>
struct FieldCodec<Event<Args...>> {
    static void Read(Event<Args...>& out, const Json& j, LoadContext& ctx) {
        Detail::ReadAuthoredListeners(out.authored, j, ctx);
    }
};

}  // namespace Engine
