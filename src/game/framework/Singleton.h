#pragma once
// Base of the game's one-per-scene managers (the player facade, the camera manager, the HUD,
// the hint manager, ...). `Instance()` is the registered instance, else the first active one
// found in the loaded scenes, else none. The base never creates an object and never destroys
// a duplicate: a second manager of the same type simply stays unregistered and works on its
// own fields. A destroyed instance reads as none, so after a scene change the new scene's
// manager is found without any reset.

#include "platform/core/Runtime.h"

namespace Dusklore {

template <class T>
class Singleton : public Engine::Component {
public:
    static T* Instance() {
        if (T* live = instance_.Get()) return live;
        if (!Engine::Runtime::HasCurrent()) return nullptr;
        instance_ = Engine::Runtime::Current().FindObjectOfType<T>();
        return instance_.Get();
    }

    // The registration hook, run when the component is created (its object first active).
    // Deriving classes that need more at creation override it and call this first.
    void Awake() override {
        if (instance_.Get()) return;
        instance_ = Engine::Ref<T>(static_cast<T*>(this));
    }

private:
    static inline Engine::Ref<T> instance_;
};

}  // namespace Dusklore
