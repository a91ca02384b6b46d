#pragma once
// How the popups reach the device's popup bridge (Services::PopupBridge): a method name and
// its text arguments, and the index of the pressed button coming back as text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace TrevikAds {

// One call of the bridge; a refused call is logged by the bridge and goes no further.
void CallBridge(const std::string& method, const std::vector<std::string>& arguments);

// The pressed button's index in an answer: the decimal text as a 16-bit integer; none when
// the text is not one (such an answer closes the popup and raises nothing).
std::optional<int16_t> AnswerIndex(const std::string& answer);

// Makes the scene object `name` that carries one popup's component, in the active scene (or
// kept across scene loads).
template <class T>
T& CreatePopupObject(const char* name, bool keptAcrossLoads) {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    Engine::SceneObject& object = runtime.CreateObject(name);
    if (keptAcrossLoads) runtime.KeepAcrossLoads(object);
    return object.AddComponent<T>();
}

}  // namespace TrevikAds
