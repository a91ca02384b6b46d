#pragma once
// The networks and the consent library answer on the services' worker thread, as a real SDK
// does. Everything they answer is carried to the main thread before it touches an adapter,
// the orchestrator or the analytics facade; an answer for an adapter that has gone by then
// is dropped.

#include <functional>
#include <utility>

#include "platform/core/Runtime.h"

namespace TrevikAds {

// Posts `fn(self)` to the main thread of `runtime`. Callable from any thread.
template <class T>
void PostToMain(Engine::Runtime* runtime, const Engine::Ref<T>& self,
                std::function<void(T&)> fn) {
    runtime->PostToMainThread([self, fn = std::move(fn)] {
        if (T* live = self.Get()) fn(*live);
    });
}

}  // namespace TrevikAds
