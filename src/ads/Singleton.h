#pragma once
// The ads framework's own singleton base. Unlike the game's base, it creates what is missing:
// `Instance()` finds the one object of type T in the loaded scenes, or makes a kept object
// "~" + the type's full name that carries a new T. The lookup and the creation happen under
// a class-wide lock. Once any T has been destroyed the run is taken to be ending, and no new
// one is made (a late caller during shutdown would otherwise leave an object behind).
//
// "For the rest of the run" means the current runtime: a later runtime in the same process
// (tests, a restarted game) starts again with a clean flag.

#include <cstdint>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace TrevikAds {

namespace Detail {
// "TrevikAds::AppstoreHandler" for the type of that name.
std::string FullTypeName(const std::type_info& type);
}  // namespace Detail

template <class T>
class Singleton : public Engine::Component {
public:
    static T* Instance() {
        if (QuittingNow()) {
            Engine::Log::Warning("[Singleton] Instance '" + Detail::FullTypeName(typeid(T)) +
                                 "' already destroyed on application quit. Won't create again - "
                                 "returning null.");
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(lock_);
        if (T* held = instance_.Get()) return held;
        if (!Engine::Runtime::HasCurrent()) return nullptr;
        Engine::Runtime& runtime = Engine::Runtime::Current();
        const std::vector<T*> found = runtime.FindObjectsOfType<T>();
        if (!found.empty()) instance_ = found.front();
        if (found.size() > 1) {
            Engine::Log::Error(
                "[Singleton] Something went really wrong  - there should never be more than 1 "
                "singleton! Reopenning the scene might fix it.");
        } else if (found.empty()) {
            const std::string name = "~" + Detail::FullTypeName(typeid(T));
            Engine::SceneObject& holder = runtime.CreateObject(name);
            instance_ = &holder.AddComponent<T>();
            runtime.KeepAcrossLoads(holder);
            Engine::Log::Info("[Singleton] An instance of " + Detail::FullTypeName(typeid(T)) +
                              " is needed in the scene, so '" + name +
                              "' was created and is kept across scene loads.");
        } else {
            Engine::Log::Info("[Singleton] Using instance already created: " +
                              instance_->Owner().name);
        }
        return instance_.Get();
    }

    void OnDestroy() override {
        if (Engine::Runtime::HasCurrent())
            quittingGeneration_ = Engine::Runtime::Current().Generation();
    }

private:
    static bool QuittingNow() {
        return Engine::Runtime::HasCurrent() &&
               quittingGeneration_ == Engine::Runtime::Current().Generation();
    }

    static inline Engine::Ref<T> instance_;
    static inline std::mutex lock_;
    // The runtime in which a T was destroyed (applicationIsQuitting for that run); 0: none.
    static inline uint64_t quittingGeneration_ = 0;
};

}  // namespace TrevikAds
