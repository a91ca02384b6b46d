#pragma once
// The runtime: owns the scenes and their objects, runs the frame loop, the component
// lifecycle, the physics-step schedule and the routines, and holds the settings store, the
// resources and the application services. One runtime is current at a time; the game's
// static facades (Time, Settings, SceneManager, Resources) read the current one.
//
// One frame: time; input and other subsystems' frame start; pending Start hooks; as many
// 0.02 s physics steps as the scaled time needs (FixedUpdate, then the subsystems' step);
// Update; routines; the subsystems' after-update (animation, timelines); LateUpdate; the
// subsystems' late update (camera rig, visibility, audio); render; then the end of frame:
// deferred destruction, scene replacement, the settings save.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/AppServices.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RawEvent.h"
#include "platform/core/Registry.h"
#include "platform/core/Resources.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"

namespace Engine {

class Runtime;

// A frame-loop participant provided by a module (physics, input, animation, audio, render).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void OnRawEvent(const RawEvent&) {}
    virtual void OnFrameBegin() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnAfterUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}
    virtual void OnSceneUnloading() {}
};

struct RuntimeOptions {
    std::filesystem::path configDir;                       // settings.json
    std::filesystem::path stateDir;                        // logs and other state
    std::filesystem::path assetsDir;                       // holds scenes/ and resources/
    std::vector<std::filesystem::path> extraResourceDirs;  // generated resources
    uint64_t seed = 1;
    bool headless = true;
    bool runStartHooks = true;
    std::unique_ptr<AppServices> services;  // headless services when none given
    // The lock on configDir; taken by the runtime when none is given. A runtime without it
    // reads the settings but never writes them.
    std::shared_ptr<FolderLock> folderLock;
};

// Finds the assets folder from the program's location (the source tree beside the build
// folder, a copy beside the program, or an installed copy: share/dusklore/ under the
// program's prefix) and the generated resources.
RuntimeOptions DefaultRuntimeOptions(const std::filesystem::path& programPath,
                                     const std::filesystem::path& dataDir = {});

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();
    // Counts runtimes created in this process; tells one run of the game from the next.
    uint64_t Generation() const { return generation_; }

    // Class-wide start hooks run once, before the first scene loads.
    static void AddStartHook(std::string name, std::function<void(Runtime&)> hook);

    // ---- frames ----
    // Advances one frame of `dt` real seconds (scaled by the time scale for game time).
    void Step(float dt);
    void StepFrames(int count, float dt = 1.0f / 60.0f);
    // Steps whole frames of `dt` until `seconds` of real time have passed.
    void Simulate(float seconds, float dt = 1.0f / 60.0f);
    void PushEvent(const RawEvent& event);
    TimeState& TimeData() { return time_; }

    // ---- scenes ----
    // Loads a scene now (used for the start scene): throws LoadError on a bad file.
    void LoadSceneNow(const std::string& name);
    void RequestSceneLoad(const std::string& name);
    std::shared_ptr<SceneLoadOperation> RequestSceneLoadAsync(const std::string& name);
    Scene& ActiveScene() { return *active_; }
    Scene& KeptScene() { return *kept_; }
    std::filesystem::path ScenePath(const std::string& name) const;
    // Scene names are plain names ("GameScene2"), never paths: letters, digits, '_' and '-'.
    static bool IsSceneName(std::string_view name);
    // Build a scene file or a template as a load would and free it again, activating nothing;
    // a broken file throws its LoadError (the content check).
    void CheckScene(const std::string& name);
    void CheckTemplate(const Template& tmpl);
    // Observers told when a scene starts loading (the autoplay prints it).
    std::vector<std::function<void(const std::string&)>> sceneLoadStarted;
    std::vector<std::function<void(const std::string&)>> sceneLoaded;
    // Observers told, once the message is logged, that a requested scene could not be loaded
    // (the old scene is still up) or that a resource file was refused by its loader.
    std::vector<std::function<void(const std::string& scene, const std::string& error)>>
        sceneLoadFailed;
    std::vector<std::function<void(const std::string& path, const std::type_info& type,
                                   const std::string& error)>>
        resourceRefused;

    // ---- objects ----
    // In the parent's scene, else in `scene`, else in the active scene.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr,
                              Scene* scene = nullptr);
    // Builds an object tree from a template; none (and an error logged) when it fails.
    SceneObject* Instantiate(const Template& tmpl, Transform* parent = nullptr,
                             bool worldPositionStays = false);
    SceneObject* Instantiate(const std::string& templatePath, Transform* parent = nullptr);
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    void KeepAcrossLoads(SceneObject& object);
    SceneObject* Find(std::string_view nameOrPath);
    template <class T>
    T* FindObjectOfType();
    template <class T>
    std::vector<T*> FindObjectsOfType();
    void ForEachObject(const std::function<void(SceneObject&)>& fn);

    // ---- routines ----
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    int RunningRoutines() const;

    // ---- services ----
    SettingsStore& SettingsData() { return settings_; }
    AppServices& Services() { return *services_; }
    ResourceState& ResourceData() { return resources_; }
    const RuntimeOptions& Options() const { return options_; }
    // Work from other threads comes back to the main thread through here.
    void PostToMainThread(std::function<void()> fn);

    // ---- subsystems ----
    template <class T, class... Args>
    T& AddSubsystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        subsystemByType_[typeid(T)] = s.get();
        subsystems_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSubsystem() {
        auto it = subsystemByType_.find(typeid(T));
        return it == subsystemByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Runs a callback the way the runtime runs every callback: an exception is logged once,
    // naming the object and the component, and does not escape.
    static void Guard(const Object* who, const char* what, const std::function<void()>& fn);

    bool QuitRequested() const;
    void Shutdown();

    // ---- used by SceneObject and the loader ----
    void OnComponentAttached(Component& c);
    void SetObjectActive(SceneObject& object, bool active);
    void SetComponentEnabled(Component& c, bool enabled);
    // A child follows its parent's scene, and its active state may change with the parent.
    void OnParentChanged(SceneObject& object, bool wasActiveInHierarchy);
    // Runs Awake/OnEnable down a freshly built tree (the loader calls it once refs resolve).
    void ActivateNewTree(SceneObject& root);
    int building = 0;  // while > 0, attached components wait for ActivateNewTree
    void FireApplicationFocus(bool focused);

private:
    void RunStarts();
    void RunList(int list, void (Component::*hook)(), const char* name);
    void ResumeRoutines();
    void EndFrame();
    void ActivateTree(SceneObject& object, bool parentActive);
    void DeactivateTree(SceneObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void AddToLists(Component& c);
    void RemoveFromLists(Component& c);
    void FreeObject(SceneObject* object);
    friend class SceneLoader;
    void ReplaceScene(std::unique_ptr<Scene> scene);
    void DestroyNow(SceneObject& object);
    void MoveTree(SceneObject& object, Scene& to);
    void ProcessSceneLoads();
    std::unique_ptr<Scene> BuildSceneFromFile(const std::string& name);
    void ReapRoutines();
    void RunStartHooks();
    void OpenSettings();

    RuntimeOptions options_;
    TimeState time_;
    SettingsStore settings_;
    std::unique_ptr<AppServices> services_;
    ResourceState resources_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> kept_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::type_index, Subsystem*> subsystemByType_;

    std::vector<Component*> lists_[3];
    bool listsDirty_[3] = {false, false, false};
    std::vector<Ref<Component>> pendingStart_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;

    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::unordered_map<uint64_t, RoutineState*> routineById_;
    uint64_t nextRoutineId_ = 1;

    struct PendingLoad {
        std::string name;
        std::shared_ptr<SceneLoadOperation> op;
        std::shared_ptr<Json> parsed;
        std::string file;
        std::string error;
        uint64_t requestedFrame = 0;
        int framesSeen = 0;
    };
    std::vector<PendingLoad> pendingLoads_;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<RawEvent> events_;
    bool startHooksRan_ = false;
    uint64_t generation_ = 0;

    // Searches by type are answered from a list of every component of that type, in scene,
    // object and component order, made again whenever an object or component comes or goes
    // (activation and destroy marks are checked on each search).
    struct TypeScan {
        uint64_t version = ~0ull;
        std::vector<Component*> components;
        std::vector<void*> casts;  // each component as the searched type
    };
    template <class T>
    const TypeScan& ScanOf();
    void StructureChanged() { ++structureVersion_; }
    std::unordered_map<std::type_index, TypeScan> typeScans_;
    uint64_t structureVersion_ = 0;
    bool shutdown_ = false;
};

template <class T>
const Runtime::TypeScan& Runtime::ScanOf() {
    TypeScan& scan = typeScans_[std::type_index(typeid(T))];
    if (scan.version == structureVersion_) return scan;
    scan.version = structureVersion_;
    scan.components.clear();
    scan.casts.clear();
    for (Scene* scene : {active_.get(), kept_.get()}) {
        for (auto& o : scene->objects_) {
            for (auto& c : o->components_) {
                if (T* t = dynamic_cast<T*>(c.get())) {
                    scan.components.push_back(c.get());
                    scan.casts.push_back(t);
                }
            }
        }
    }
    return scan;
}

template <class T>
T* Runtime::FindObjectOfType() {
    const TypeScan& scan = ScanOf<T>();
    for (size_t i = 0; i < scan.components.size(); ++i) {
        const Component* c = scan.components[i];
        const SceneObject& o = c->Owner();
        if (c->destroying_ || o.destroying_ || !o.ActiveInHierarchy()) continue;
        return static_cast<T*>(scan.casts[i]);
    }
    return nullptr;
}

template <class T>
std::vector<T*> Runtime::FindObjectsOfType() {
    const TypeScan& scan = ScanOf<T>();
    std::vector<T*> result;
    for (size_t i = 0; i < scan.components.size(); ++i) {
        const Component* c = scan.components[i];
        const SceneObject& o = c->Owner();
        if (c->destroying_ || o.destroying_ || !o.ActiveInHierarchy()) continue;
        result.push_back(static_cast<T*>(scan.casts[i]));
    }
    return result;
}

}  // namespace Engine
