#pragma once
// A loaded scene: the objects authored in one scene file plus those created while it runs.
// Loading a new scene replaces the old one; objects marked to be kept survive in a separate
// set that every lookup also searches.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace Engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    // Root objects in creation order.
    std::vector<SceneObject*> Roots() const;
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }

private:
    friend class Runtime;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

// A scene loading in the background. Done once the new scene has replaced the old one.
class SceneLoadOperation final : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    float Progress() const override { return done ? 1.0f : 0.9f * parsed; }
    std::string sceneName;
    bool parsed = false;
    bool done = false;
    bool failed = false;
};

class SceneManager {
public:
    // Replaces the current scene at the end of this frame.
    static void LoadScene(const std::string& name);
    // Reads the scene file in the background; the new scene takes over at the end of a later
    // frame and the operation reports done.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    static Scene& ActiveScene();
    static bool SceneExists(const std::string& name);
};

}  // namespace Engine
