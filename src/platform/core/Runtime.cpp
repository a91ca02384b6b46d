/*
 * Owns the scenes, components, routines and clock of one running game and drives them frame by
 * frame through Step. Hooks and routines only mark things for destruction or request scene loads;
 * EndFrame carries these out once no update pass is walking the lists. Components move through
 * attached, awake, live and started, and the awoken_, live_ and started_ flags keep each
 * transition from running twice. One runtime is current at a time, and the Time, SceneManager and
 * Application facades reach it through Runtime::Current.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/AtomicFile.h"
#include "platform/core/Random.h"
#include "platform/core/SceneLoader.h"

namespace Engine {
namespace {

Runtime* current = nullptr;

// The name is both the key that rejects duplicates and the label in the log when the hook throws.
struct StartHook {
    std::string name;
    std::function<void(Runtime&)> hook;
};
std::vector<StartHook>& StartHooks() {
    static std::vector<StartHook> hooks;
    return hooks;
}

// These numbers index lists_, listIndex_, listsDirty_ and kListBits alike, so a new list must be
// added to all of them and to the loops that count to 3.
constexpr int kListUpdate = 0, kListFixed = 1, kListLate = 2;
constexpr uint32_t kListBits[3] = {kCallbackUpdate, kCallbackFixedUpdate, kCallbackLateUpdate};

// An empty variable counts as unset. With the variable set to /x the result is /x/dusklore;
// otherwise the fallback goes under HOME, or under the working folder when HOME is missing too.
std::filesystem::path EnvDir(const char* var, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(var); v && *v) return std::filesystem::path(v) / "dusklore";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / fallbackUnderHome / "dusklore";
}

}  // namespace

// Where an installed game keeps its data, seen from the program's folder; the build sets it
// from its install folders (bin/ and share/dusklore/ under one prefix).
#ifndef DUSK_INSTALLED_DATA
#define DUSK_INSTALLED_DATA "../share/dusklore"
#endif

RuntimeOptions DefaultRuntimeOptions(const std::filesystem::path& programPath,
                                     const std::filesystem::path& dataDir) {
    RuntimeOptions o;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::weakly_canonical(programPath, ec).parent_path();
    // Climbs from the program's folder to the nearest parent that holds assets/resources, so a
    // program in /game/build/bin finds /game/assets.
    for (std::filesystem::path at = dir; !at.empty(); at = at.parent_path()) {
        if (std::filesystem::is_directory(at / "assets" / "resources")) {
            o.assetsDir = at / "assets";
            break;
        }
        // The file system root is its own parent; without this test the climb would never end.
        if (at == at.parent_path()) break;
    }
    if (std::filesystem::is_directory(dir / "generated" / "resources"))
        o.extraResourceDirs.push_back(dir / "generated" / "resources");
    if (o.assetsDir.empty()) {
        // An installed copy: the data sits under the same prefix as the program.
        const std::filesystem::path data = (dir / DUSK_INSTALLED_DATA).lexically_normal();
        if (std::filesystem::is_directory(data / "assets" / "resources")) {
            o.assetsDir = data / "assets";
            if (std::filesystem::is_directory(data / "generated" / "resources"))
                o.extraResourceDirs.push_back(data / "generated" / "resources");
        }
    }
    // A given data folder replaces both defaults, so settings and state then share one folder.
    o.configDir = dataDir.empty() ? EnvDir("XDG_CONFIG_HOME", ".config") : dataDir;
    o.stateDir = dataDir.empty() ? EnvDir("XDG_STATE_HOME", ".local/state") : dataDir;
    return o;
}

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
    if (current) throw std::logic_error("only one runtime may be current at a time");
    // Set before the rest of the setup so that code called from here can already use
    // Runtime::Current.
    current = this;
    static uint64_t generations = 0;
    // Each runtime in the process gets its own number, counting from 1, so a later runtime can be
    // told from an earlier one.
    generation_ = ++generations;
    services_ =
        options_.services ? std::move(options_.services) : std::make_unique<HeadlessAppServices>();
    std::error_code ec;
    if (!options_.configDir.empty()) std::filesystem::create_directories(options_.configDir, ec);
    if (!options_.stateDir.empty()) std::filesystem::create_directories(options_.stateDir, ec);
    if (!options_.configDir.empty()) OpenSettings();
    // This order is the search order of Resources::Find: the main assets come before the extra
    // folders.
    if (!options_.assetsDir.empty()) resources_.dirs.push_back(options_.assetsDir / "resources");
    for (auto& d : options_.extraResourceDirs) resources_.dirs.push_back(d);
    Random::Seed(options_.seed);
    // The active scene is replaced by a scene load; the kept scene holds the trees that outlive
    // it.
    active_ = std::make_unique<Scene>("Untitled");
    kept_ = std::make_unique<Scene>("Kept");
}

// Only the copy of the game that owns the folder writes to it, and only it may sweep away the
// temporary files a killed writer left behind.
void Runtime::OpenSettings() {
    // A lock passed in by the caller is used as it is. Either way it is held in options_, so it
    // lasts as long as the runtime does.
    if (!options_.folderLock) options_.folderLock = std::make_shared<FolderLock>(options_.configDir);
    const FolderLock& lock = *options_.folderLock;
    const std::filesystem::path file = options_.configDir / "settings.json";
    if (!lock.Owned()) {
        Log::Warning("settings: " + lock.Problem() +
                     "; this copy plays on but saves no settings or progress");
        settings_ = SettingsStore(file, SettingsStore::Access::ReadOnly, lock.Problem());
        return;
    }
    if (!lock.Problem().empty()) Log::Warning("settings: " + lock.Problem());
    // The sweep comes after the ownership test, because another copy's temporary file may still be
    // in use.
    if (int stale = RemoveStaleTemporaries(file))
        Log::Info("settings: removed " + std::to_string(stale) + " unfinished temporary file(s)");
    settings_ = SettingsStore(file);
}

Runtime::~Runtime() {
    // Runs first, while objects and subsystems are whole, so that quit hooks can use them.
    Shutdown();
    // Free objects without running hooks on half-torn-down subsystems.
    for (auto& st : routines_) {
        if (st->root) st->root.destroy();
    }
    routines_.clear();
    for (Scene* s : {active_.get(), kept_.get()}) {
        for (auto& o : s->objects_) {
            // Everything is marked dead before the objects are freed, so a Ref read from a
            // destructor gives null. OnDisable and OnDestroy are not called on this path.
            for (auto& c : o->components_) c->MarkDead();
            o->MarkDead();
        }
        s->objects_.clear();
        StructureChanged();
    }
    // Subsystems go after the objects and current is cleared last, so destructors of both can
    // still reach the runtime.
    subsystems_.clear();
    current = nullptr;
}

void Runtime::Shutdown() {
    if (shutdown_) return;
    // Set before the hooks, so an explicit Shutdown followed by the destructor sends
    // OnApplicationQuit once.
    shutdown_ = true;
    ForEachObject([](SceneObject& o) {
        for (auto& c : o.components_) {
            if (c->live_) Guard(c.get(), "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
        }
    });
    // Saving after the hooks keeps the settings that a component writes in OnApplicationQuit.
    if (!options_.configDir.empty()) settings_.Save();
}

Runtime& Runtime::Current() {
    if (!current) throw std::logic_error("no runtime is running");
    return *current;
}

bool Runtime::HasCurrent() {
    return current != nullptr;
}

void Runtime::AddStartHook(std::string name, std::function<void(Runtime&)> hook) {
    // The first hook under a name wins; a repeated registration is ignored.
    for (auto& h : StartHooks())
        if (h.name == name) return;
    StartHooks().push_back({std::move(name), std::move(hook)});
}

void Runtime::RunStartHooks() {
    if (startHooksRan_) return;
    // Set before the hooks run: a hook may request a scene load, which calls RunStartHooks again
    // and would otherwise recurse.
    startHooksRan_ = true;
    if (!options_.runStartHooks) return;
    for (auto& h : StartHooks()) Guard(nullptr, h.name.c_str(), [&] { h.hook(*this); });
}

// Logs and swallows what fn throws, so one failing hook does not end the frame for the others. who
// is read after fn has thrown, so it must outlive the call; null stands for the runtime itself.
void Runtime::Guard(const Object* who, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error((who ? who->DebugName() : std::string("runtime")) + ": " + what + ": " +
                   e.what());
    } catch (...) {
        Log::Error((who ? who->DebugName() : std::string("runtime")) + ": " + what +
                   ": unknown error");
    }
}

// ---------------------------------------------------------------- frames

void Runtime::Step(float dt) {
    // The clock moves before any hook runs, so all hooks of a frame see the same times. With dt
    // 0.02 and a time scale of 0.5, game time grows by 0.01 and real time by 0.02.
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.gameTime += time_.deltaTime;
    time_.realTime += dt;

    std::vector<std::function<void()>> posted;
    {
        // The lock covers only the swap. Tasks run without it, so a task may post another one,
        // which then runs in the next frame.
        std::lock_guard lock(postMutex_);
        posted.swap(posted_);
    }
    for (auto& fn : posted) Guard(nullptr, "main-thread task", fn);

    for (auto& s : subsystems_) s->OnFrameBegin();
    std::vector<RawEvent> events;
    // Events pushed while these are handled go into the emptied queue and wait for the next frame.
    events.swap(events_);
    for (auto& e : events) {
        if (auto* f = std::get_if<FocusEvent>(&e)) FireApplicationFocus(f->gained);
        if (std::holds_alternative<QuitEvent>(e)) services_->Quit();
        for (auto& s : subsystems_) s->OnRawEvent(e);
    }

    // RunList skips components that have not started, so Start has to come first for new ones to
    // take part in this frame's fixed steps.
    RunStarts();
    const double fixedDt = time_.fixedDeltaTime;
    // Fixed steps catch up with game time and leave the rest for later: at a step of 0.02 and game
    // time 0.05, two steps run and 0.01 remains. The small tolerance keeps rounding from delaying
    // a step that is due. The time scale is tested each round, so a FixedUpdate that pauses the
    // game stops the loop.
    while (time_.timeScale > 0 && time_.fixedTime + fixedDt <= time_.gameTime + 1e-7) {
        time_.fixedTime += fixedDt;
        RunList(kListFixed, &Component::FixedUpdate, "FixedUpdate");
        for (auto& s : subsystems_) s->OnFixedStep(time_.fixedDeltaTime);
    }
    // Components enabled during the fixed steps get their Start before the Update pass.
    RunStarts();
    RunList(kListUpdate, &Component::Update, "Update");
    ResumeRoutines();
    for (auto& s : subsystems_) s->OnAfterUpdate();
    RunList(kListLate, &Component::LateUpdate, "LateUpdate");
    for (auto& s : subsystems_) s->OnLateUpdate();
    for (auto& s : subsystems_) s->OnRender();
    EndFrame();
}

void Runtime::StepFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) Step(dt);
}

// Rounds to the nearest whole number of frames: 0.24 seconds at a dt of 0.1 is 2.4, which gives 2
// frames.
void Runtime::Simulate(float seconds, float dt) {
    // Counting whole frames avoids the drift of adding dt until a float total is reached.
    int frames = static_cast<int>(seconds / dt + 0.5f);
    StepFrames(frames, dt);
}

// Takes no lock, unlike PostToMainThread, so it belongs on the thread that calls Step.
void Runtime::PushEvent(const RawEvent& event) {
    events_.push_back(event);
}

void Runtime::PostToMainThread(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void Runtime::FireApplicationFocus(bool focused) {
    ForEachObject([focused](SceneObject& o) {
        for (auto& c : o.components_) {
            if (c->live_)
                Guard(c.get(), "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
        }
    });
}

void Runtime::RunStarts() {
    // A Start may create or enable further components; the loop repeats until the queue stays
    // empty, so these start in the same call.
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> pending;
        pending.swap(pendingStart_);
        for (auto& ref : pending) {
            Component* c = ref.Get();
            // A component destroyed or disabled since it was queued is passed over, and
            // EnableComponent queues it again later. One that was disabled and enabled again can
            // be queued twice; started_ stops the second entry.
            if (!c || c->started_ || !c->live_ || c->destroying_) continue;
            // Set before the call, so a Start that throws is not retried and the component still
            // receives its updates.
            c->started_ = true;
            Guard(c, "Start", [c] { c->Start(); });
        }
    }
}

void Runtime::RunList(int list, void (Component::*hook)(), const char* name) {
    auto& l = lists_[list];
    // The count is fixed before the pass: components added by a hook are appended and first run in
    // the next pass. Access goes by index because appending may move the list's storage.
    const size_t n = l.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = l[i];
        // A null slot is a component removed since the list was last compacted.
        if (!c || !c->started_) continue;
        try {
            (c->*hook)();
        } catch (const std::exception& e) {
            Log::Error(c->DebugName() + ": " + name + ": " + e.what());
        } catch (...) {
            Log::Error(c->DebugName() + ": " + name + ": unknown error");
        }
    }
}

// ---------------------------------------------------------------- lifecycle

void Runtime::OnComponentAttached(Component& c) {
    StructureChanged();
    // During a build the object is incomplete, so Awake waits until ActivateTree runs on the
    // finished tree.
    if (building > 0) return;
    SceneObject& o = c.Owner();
    if (!o.ActiveInHierarchy() || o.destroying_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Guard(&c, "Awake", [&c] { c.Awake(); });
    }
    // Tested again because Awake may have disabled the component, enabled it already or
    // deactivated its object.
    if (c.enabled_ && !c.live_ && o.ActiveInHierarchy()) EnableComponent(c);
}

void Runtime::ActivateNewTree(SceneObject& root) {
    // Passing true also works under an inactive parent: ActivateTree checks ActiveInHierarchy
    // before it wakes a component.
    ActivateTree(root, true);
}

// Works from parent to children. Within an object, each component gets Awake and then OnEnable
// before the next component's Awake, so an Awake cannot count on later components being awake.
void Runtime::ActivateTree(SceneObject& object, bool parentActive) {
    if (!parentActive || !object.activeSelf_ || object.destroying_) return;
    // Index and size are read anew each round because a hook may attach components to this object.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        // A hook may deactivate the object midway; the components not yet reached are then left
        // for its next activation.
        if (!object.ActiveInHierarchy()) return;
        if (!c->awoken_) {
            c->awoken_ = true;
            Guard(c, "Awake", [c] { c->Awake(); });
        }
        if (c->enabled_ && !c->live_ && !c->destroying_ && object.ActiveInHierarchy())
            EnableComponent(*c);
    }
    Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        ActivateTree(t.GetChild(i)->Owner(), object.ActiveInHierarchy());
}

void Runtime::DeactivateTree(SceneObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        // Routines stop even when their component is disabled, since they depend on the object
        // being active and not on enabled_.
        StopRoutinesOf(*c);
        if (c->live_) DisableComponent(*c);
    }
    Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        SceneObject& child = t.GetChild(i)->Owner();
        // A child that is switched off itself is already inactive. activeSelf_ is left unchanged
        // on the children, so activating the parent again brings back the same set.
        if (child.activeSelf_) DeactivateTree(child);
    }
}

void Runtime::EnableComponent(Component& c) {
    // The state and lists are complete before OnEnable runs, so an OnEnable that disables its own
    // component can undo them. Start is only queued here and runs in the next RunStarts.
    c.live_ = true;
    AddToLists(c);
    if (!c.started_) pendingStart_.emplace_back(&c);
    Guard(&c, "OnEnable", [&c] { c.OnEnable(); });
}

void Runtime::DisableComponent(Component& c) {
    c.live_ = false;
    RemoveFromLists(c);
    Guard(&c, "OnDisable", [&c] { c.OnDisable(); });
}

void Runtime::AddToLists(Component& c) {
    for (int k = 0; k < 3; ++k) {
        // An index of 0 or more means the component is already in that list; adding it twice would
        // call its hook twice per pass.
        if (!(c.callbacks_ & kListBits[k]) || c.listIndex_[k] >= 0) continue;
        c.listIndex_[k] = static_cast<int>(lists_[k].size());
        lists_[k].push_back(&c);
    }
}

void Runtime::RemoveFromLists(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (c.listIndex_[k] < 0) continue;
        // The slot is cleared, not erased, because RunList may be walking the list and the other
        // components' indices must stay right. Removing b from a, b, c leaves a, null, c, with c
        // still at 2 until the list is compacted.
        lists_[k][c.listIndex_[k]] = nullptr;
        c.listIndex_[k] = -1;
        listsDirty_[k] = true;
    }
}

void Runtime::SetObjectActive(SceneObject& object, bool active) {
    bool before = object.ActiveInHierarchy();
    object.activeSelf_ = active;
    bool after = object.ActiveInHierarchy();
    // Only a change in the hierarchy state matters: switching an object on under an inactive
    // parent just records the flag.
    if (before == after || building > 0) return;
    if (after) {
        ActivateTree(object, true);
    } else {
        DeactivateTree(object);
    }
}

void Runtime::SetComponentEnabled(Component& c, bool enabled) {
    // Recorded even if the object is inactive; ActivateTree reads it when the object comes alive.
    c.enabled_ = enabled;
    if (building > 0 || c.destroying_ || !c.owner_->ActiveInHierarchy()) return;
    if (enabled) {
        if (!c.awoken_) {
            c.awoken_ = true;
            Guard(&c, "Awake", [&c] { c.Awake(); });
        }
        if (!c.live_ && c.enabled_) EnableComponent(c);
    } else if (c.live_) {
        // Disabling a component leaves its routines running; deactivating or destroying its object
        // stops them.
        DisableComponent(c);
    }
}

void Runtime::OnParentChanged(SceneObject& object, bool wasActiveInHierarchy) {
    Transform* parent = object.GetTransform().Parent();
    // A tree lives in the scene of its parent. The move comes before the building test, so it also
    // happens while a tree is being built.
    if (parent && parent->Owner().scene_ != object.scene_)
        MoveTree(object, *parent->Owner().scene_);
    if (building > 0) return;
    bool now = object.ActiveInHierarchy();
    if (now == wasActiveInHierarchy) return;
    if (now) {
        ActivateTree(object, true);
    } else {
        DeactivateTree(object);
    }
}

// ---------------------------------------------------------------- objects

SceneObject& Runtime::CreateObject(std::string name, Transform* parent, Scene* inScene) {
    // A parent decides the scene, even when inScene names another one; with neither, the object
    // goes into the active scene.
    Scene* scene = parent ? parent->Owner().scene_ : (inScene ? inScene : active_.get());
    auto object = std::unique_ptr<SceneObject>(new SceneObject());
    // Stays valid while the scene's list grows or the object changes scenes, because the list
    // holds owning pointers and the object itself does not move.
    SceneObject& ref = *object;
    ref.name = std::move(name);
    ref.scene_ = scene;
    scene->objects_.push_back(std::move(object));
    StructureChanged();
    auto transform = std::make_unique<Transform>();
    ref.transform_ = transform.get();
    ref.AttachComponent(std::move(transform), FindTypeInfo(typeid(Transform)), 0);
    if (parent) {
        ref.GetTransform().parent_ = parent;
        parent->children_.push_back(ref.transform_);
        ref.GetTransform().MarkDirty();
    }
    return ref;
}

SceneObject* Runtime::Instantiate(const Template& tmpl, Transform* parent,
                                  bool worldPositionStays) {
    Scene& scene = parent ? *parent->Owner().scene_ : *active_;
    SceneObject* root = nullptr;
    try {
        // To keep the world position, the tree is first built without a parent and then attached;
        // otherwise it is built directly under the parent and its description is relative to it.
        root =
            SceneLoader::BuildTemplate(*this, scene, tmpl, worldPositionStays ? nullptr : parent);
    } catch (const LoadError& e) {
        Log::Error(e.what());
        return nullptr;
    }
    if (worldPositionStays && parent) {
        // Raising building keeps the change of parent from activating the tree, so it is woken
        // once, by ActivateNewTree below.
        building++;
        root->GetTransform().SetParent(parent, true);
        building--;
    }
    ActivateNewTree(*root);
    return root;
}

SceneObject* Runtime::Instantiate(const std::string& templatePath, Transform* parent) {
    auto tmpl = Resources::Load<Template>(templatePath);
    if (!tmpl) return nullptr;
    return Instantiate(*tmpl, parent);
}

// Marks the whole tree at once, so Find and activation skip it from now on, but queues only its
// root. The hooks and the freeing follow in EndFrame, so pointers stay usable for the rest of the
// frame's hooks.
void Runtime::Destroy(SceneObject* object) {
    if (!object || object->destroying_ || !object->IsAlive()) return;
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.destroying_ = true;
        for (int i = 0; i < o.GetTransform().ChildCount(); ++i)
            mark(o.GetTransform().GetChild(i)->Owner());
    };
    mark(*object);
    destroyQueue_.push_back(object);
}

void Runtime::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    // An object cannot do without its Transform, so destroying that destroys the object.
    if (dynamic_cast<Transform*>(component)) {
        Destroy(&component->Owner());
        return;
    }
    component->destroying_ = true;
    componentDestroyQueue_.push_back(component);
}

void Runtime::KeepAcrossLoads(SceneObject& object) {
    // The whole tree is kept, not just this object, because a child has to be in the same scene as
    // its parent.
    SceneObject& root = object.GetTransform().Root().Owner();
    if (root.scene_ != kept_.get()) MoveTree(root, *kept_);
}

void Runtime::MoveTree(SceneObject& object, Scene& to) {
    Scene* from = object.scene_;
    if (from == &to) return;
    // A scene's list is flat and holds children as well as roots, so every object of the tree is
    // moved on its own by the recursion below.
    auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                           [&](auto& p) { return p.get() == &object; });
    if (it != from->objects_.end()) {
        to.objects_.push_back(std::move(*it));
        from->objects_.erase(it);
        StructureChanged();
    }
    object.scene_ = &to;
    Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) MoveTree(t.GetChild(i)->Owner(), to);
}

void Runtime::DestroyNow(SceneObject& object) {
    if (!object.IsAlive()) return;
    // A tree not yet marked, such as one removed by ReplaceScene, is disabled as a whole before
    // any OnDestroy. Objects queued by Destroy are already marked and take the other branch; they
    // get OnDisable further down, after their children are gone.
    if (object.ActiveInHierarchy() && !object.destroying_) {
        object.destroying_ = true;
        DeactivateTree(object);
    } else {
        // Objects already inactive still lose their routines.
        for (auto& c : object.components_) StopRoutinesOf(*c);
        object.destroying_ = true;
    }
    Transform& t = object.GetTransform();
    // FreeObject detaches each child from its parent, which is what shrinks the count and ends
    // this loop.
    while (t.ChildCount() > 0) {
        SceneObject& child = t.GetChild(t.ChildCount() - 1)->Owner();
        child.destroying_ = true;
        DestroyNow(child);
    }
    for (auto& c : object.components_) {
        if (c->live_) DisableComponent(*c);
        // OnDestroy pairs with Awake: a component that never woke up does not get it.
        if (c->awoken_) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
        RemoveFromLists(*c);
    }
    FreeObject(&object);
}

void Runtime::FreeObject(SceneObject* object) {
    // Detached first so the parent keeps no pointer to freed memory, then marked dead so every Ref
    // reads null. Erasing the list entry frees the object, and the pointer must not be used after
    // that.
    object->GetTransform().DetachFromParent();
    for (auto& c : object->components_) c->MarkDead();
    object->MarkDead();
    Scene* scene = object->scene_;
    auto it = std::find_if(scene->objects_.begin(), scene->objects_.end(),
                           [&](auto& p) { return p.get() == object; });
    if (it != scene->objects_.end()) scene->objects_.erase(it);
    StructureChanged();
}

// "Lamp" matches an active object at any depth, "/Lamp" only a root, and "Room/Lamp" starts at a
// root named Room and follows the rest from there. The active scene is searched before the kept
// one.
SceneObject* Runtime::Find(std::string_view nameOrPath) {
    std::string_view path = nameOrPath;
    bool rootOnly = false;
    if (!path.empty() && path[0] == '/') {
        rootOnly = true;
        path.remove_prefix(1);
    }
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Scene* scene : {active_.get(), kept_.get()}) {
        for (auto& o : scene->objects_) {
            if (o->destroying_ || o->name != first || !o->ActiveInHierarchy()) continue;
            if ((rootOnly || slash != std::string_view::npos) && o->GetTransform().Parent())
                continue;
            if (slash == std::string_view::npos) return o.get();
            Transform* t = o->GetTransform().Find(path.substr(slash + 1));
            // If the rest of the path fails or ends at an inactive object, the search goes on with
            // the next root of the same name.
            if (t && t->Owner().ActiveInHierarchy()) return &t->Owner();
        }
    }
    return nullptr;
}

void Runtime::ForEachObject(const std::function<void(SceneObject&)>& fn) {
    for (Scene* scene : {active_.get(), kept_.get()}) {
        // Walks a copy of the list because fn may create objects, which would disturb the loop
        // over the scene; such new objects are not visited.
        std::vector<SceneObject*> objects;
        for (auto& o : scene->objects_) objects.push_back(o.get());
        for (auto* o : objects)
            if (o->IsAlive()) fn(*o);
    }
}

// ---------------------------------------------------------------- routines

RoutineHandle Runtime::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner.Owner().ActiveInHierarchy() || owner.destroying_) {
        Log::Error(owner.DebugName() + ": a routine cannot start while its object is inactive");
        return {};
    }
    auto st = std::make_unique<RoutineState>();
    st->id = nextRoutineId_++;
    // From here the runtime owns the coroutine frame, and ReapRoutines or the destructor destroys
    // it.
    Routine::Handle h = routine.Release();
    // The state must be linked before the first resume, because the awaiters record their wait on
    // it.
    h.promise().state = st.get();
    st->root = h;
    st->current = h;
    st->owner = &owner;
    st->ownerLife = owner.Life();
    RoutineState* raw = st.get();
    // Registered before it first runs, so the routine can already be stopped by its owner from
    // inside its own body.
    routineById_[raw->id] = raw;
    routines_.push_back(std::move(st));
    // Keeps ReapRoutines from destroying a frame that is still executing.
    raw->running = true;
    raw->current.resume();
    raw->running = false;
    return {raw->id};
}

void Runtime::StopRoutine(RoutineHandle handle) {
    auto it = routineById_.find(handle.id);
    // Only sets a flag, so a routine may stop itself: it runs on to its next wait and is freed by
    // a later ReapRoutines. The handle of a routine already freed is ignored.
    if (it != routineById_.end()) it->second->stopped = true;
}

void Runtime::StopRoutinesOf(const Component& owner) {
    for (auto& st : routines_) {
        if (st->owner == &owner) st->stopped = true;
    }
}

int Runtime::RunningRoutines() const {
    int n = 0;
    for (auto& st : routines_) n += !st->done && !st->stopped;
    return n;
}

void Runtime::ResumeRoutines() {
    // Routines started during this pass are appended and first looked at in the next frame. The
    // states are held by pointer, so st stays valid when the list grows.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* st = routines_[i].get();
        if (st->done || st->stopped) continue;
        // The owner may already be freed, so its shared life block is asked and not the owner
        // pointer.
        if (!st->ownerLife->alive) {
            st->stopped = true;
            continue;
        }
        const RoutineWait& w = st->wait;
        // A wait recorded in frame 10 is tested from frame 11 on, even if it is already satisfied.
        if (time_.frameCount <= w.sinceFrame) continue;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::NextFrame:
                ready = true;
                break;
            case RoutineWait::Kind::GameSeconds:
                // The tolerance absorbs rounding in the summed frame times, which could otherwise
                // cost an extra frame.
                ready = time_.gameTime + 1e-5 >= w.until;
                break;
            case RoutineWait::Kind::RealSeconds:
                ready = time_.realTime + 1e-5 >= w.until;
                break;
            case RoutineWait::Kind::Until: {
                // A condition that throws is logged and leaves ready false, so it is tried again
                // next frame.
                Guard(st->owner, "routine condition",
                      [&] { ready = w.condition && w.condition(); });
                break;
            }
            case RoutineWait::Kind::Async:
                ready = !w.operation || w.operation->IsDone();
                break;
        }
        if (!ready) continue;
        // Cleared before the resume, since the routine may write its next wait during it. w refers
        // to this same field and must not be read afterwards.
        st->wait = {};
        st->running = true;
        // current can be a child routine that the root is waiting for, so it is resumed instead of
        // the root.
        st->current.resume();
        st->running = false;
    }
    ReapRoutines();
}

void Runtime::ReapRoutines() {
    for (auto& st : routines_) {
        if (!st->done && !st->stopped) continue;
        if (st->running) continue;
        // root has no promise type, so the typed handle is rebuilt from its address to reach the
        // stored exception.
        auto h = Routine::Handle::from_address(st->root.address());
        // An exception is reported only for a routine that ran to its end, not for one that was
        // stopped.
        if (st->done && h.promise().exception) {
            try {
                std::rethrow_exception(h.promise().exception);
            } catch (const std::exception& e) {
                Log::Error(
                    (st->ownerLife->alive ? st->owner->DebugName() : std::string("routine")) +
                    ": routine: " + e.what());
            } catch (...) {
                Log::Error("routine: unknown error");
            }
        }
        h.destroy();
        st->root = {};
        routineById_.erase(st->id);
    }
    // Entries are removed in one go after the loop, because erasing inside it would disturb the
    // iteration.
    std::erase_if(routines_, [](auto& st) { return !st->root; });
}

// ---------------------------------------------------------------- end of frame and scenes

void Runtime::EndFrame() {
    ReapRoutines();
    // OnDisable and OnDestroy hooks may destroy more, so both queues are swapped out and worked
    // through until they stay empty.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            SceneObject& o = c->Owner();
            if (!o.IsAlive()) continue;
            StopRoutinesOf(*c);
            if (c->live_) DisableComponent(*c);
            if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
            RemoveFromLists(*c);
            c->MarkDead();
            auto it = std::find_if(o.components_.begin(), o.components_.end(),
                                   [c](auto& p) { return p.get() == c; });
            // Keeps the object's count equal to its attached components that listen for
            // visibility.
            if (c->callbacks_ & kCallbackVisibility) --o.visibilityListeners_;
            if (it != o.components_.end()) o.components_.erase(it);
            StructureChanged();
        }
        std::vector<SceneObject*> objects;
        objects.swap(destroyQueue_);
        // Lifetimes are checked through a Ref: destroying a parent frees its queued children.
        std::vector<Ref<SceneObject>> refs(objects.begin(), objects.end());
        for (auto& r : refs)
            if (SceneObject* o = r.Get()) DestroyNow(*o);
        ReapRoutines();
    }
    for (int k = 0; k < 3; ++k) {
        if (!listsDirty_[k]) continue;
        auto& l = lists_[k];
        // No update pass is running here, so gaps can be closed. Entries shift down, so each
        // component's index is rewritten to match its new slot.
        std::erase(l, nullptr);
        for (size_t i = 0; i < l.size(); ++i) l[i]->listIndex_[k] = static_cast<int>(i);
        listsDirty_[k] = false;
    }
    // Scene loads come after the queues are empty, so nothing queued can point into the scene
    // being replaced.
    ProcessSceneLoads();
    if (settings_.SaveDue() && !options_.configDir.empty()) settings_.Save();
    for (auto& s : subsystems_) s->OnFrameEnd();
}

std::filesystem::path Runtime::ScenePath(const std::string& name) const {
    return options_.assetsDir / "scenes" / (name + ".json");
}

bool Runtime::IsSceneName(std::string_view name) {
    // The name becomes part of a file path: letters, digits, "_" and "-" allow neither a slash nor
    // a dot, so it cannot name another folder.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// Builds a scene without touching the active one and throws LoadError on a bad name or missing
// file, so callers can build first and replace only on success.
std::unique_ptr<Scene> Runtime::BuildSceneFromFile(const std::string& name) {
    if (!IsSceneName(name)) throw LoadError("scene '" + name + "': not a scene name");
    std::filesystem::path file = ScenePath(name);
    if (!std::filesystem::is_regular_file(file))
        throw LoadError("scene '" + name + "': no file " + file.filename().string());
    Json doc = SceneLoader::ParseFile(file);
    auto scene = std::make_unique<Scene>(name);
    SceneLoader::BuildScene(*this, *scene, doc, file.filename().string());
    return scene;
}

void Runtime::CheckScene(const std::string& name) {
    // The scene is built and taken down without the activation that ReplaceScene does. Load errors
    // go to the caller.
    std::unique_ptr<Scene> scene = BuildSceneFromFile(name);
    for (SceneObject* root : scene->Roots()) DestroyNow(*root);
}

void Runtime::CheckTemplate(const Template& tmpl) {
    // The root belongs to this local scene, so it is destroyed before the scene goes out of scope.
    Scene scratch("template check");
    SceneObject* root = SceneLoader::BuildTemplate(*this, scratch, tmpl, nullptr);
    if (root) DestroyNow(*root);
}

// Replaces the scene inside the call and lets load errors reach the caller, while the two request
// methods below wait for EndFrame and log them. It must not be called from a hook that RunList is
// running, because ReplaceScene compacts the lists.
void Runtime::LoadSceneNow(const std::string& name) {
    RunStartHooks();
    for (auto& fn : sceneLoadStarted) fn(name);
    ReplaceScene(BuildSceneFromFile(name));
}

void Runtime::RequestSceneLoad(const std::string& name) {
    RunStartHooks();
    // Listeners hear of the load at the request, even if a newer request later replaces it.
    for (auto& fn : sceneLoadStarted) fn(name);
    pendingLoads_.push_back({name, nullptr, nullptr, {}, {}, time_.frameCount});
}

std::shared_ptr<SceneLoadOperation> Runtime::RequestSceneLoadAsync(const std::string& name) {
    RunStartHooks();
    for (auto& fn : sceneLoadStarted) fn(name);
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = name;
    pendingLoads_.push_back({name, op, nullptr, {}, {}, time_.frameCount});
    return op;
}

void Runtime::ProcessSceneLoads() {
    if (pendingLoads_.empty()) return;
    // The newest request wins; an asynchronous one takes over one frame after its request.
    PendingLoad& load = pendingLoads_.back();
    // An asynchronous load reads its file during one frame and takes over at the next.
    if (load.op && ++load.framesSeen < 2) {
        load.op->parsed = true;
        return;
    }
    // Moved out before the queue is cleared, so the listeners called below can request another
    // scene. The entry left behind has no operation and is skipped by the loop.
    PendingLoad taken = std::move(load);
    for (auto& other : pendingLoads_) {
        // A replaced request ends as both failed and done, so whoever waits for it does not wait
        // forever.
        if (other.op && other.op != taken.op) other.op->failed = other.op->done = true;
    }
    pendingLoads_.clear();
    try {
        // The new scene is built before the old one is touched, so a LoadError leaves the running
        // scene in place.
        ReplaceScene(BuildSceneFromFile(taken.name));
        if (taken.op) taken.op->done = true;
    } catch (const LoadError& e) {
        Log::Error(e.what());
        if (taken.op) taken.op->failed = taken.op->done = true;
        for (auto& fn : sceneLoadFailed) fn(taken.name, e.what());
    }
}

void Runtime::ReplaceScene(std::unique_ptr<Scene> scene) {
    // Subsystems are told while the old objects still exist, so they can let go of them.
    for (auto& s : subsystems_) s->OnSceneUnloading();
    // Held as Refs because the hooks of one root may bring about the end of another.
    std::vector<Ref<SceneObject>> roots;
    for (auto* r : active_->Roots()) roots.emplace_back(r);
    for (auto& r : roots)
        if (SceneObject* o = r.Get()) DestroyNow(*o);
    std::unique_ptr<Scene> old = std::move(active_);
    active_ = std::move(scene);
    StructureChanged();
    for (auto& o : active_->objects_) o->scene_ = active_.get();
    // Activation follows the swap, so Awake and OnEnable hooks that search or create objects work
    // in the new scene.
    for (auto* root : active_->Roots()) ActivateNewTree(*root);
    for (int k = 0; k < 3; ++k) {
        std::erase(lists_[k], nullptr);
        for (size_t i = 0; i < lists_[k].size(); ++i)
            lists_[k][i]->listIndex_[k] = static_cast<int>(i);
        listsDirty_[k] = false;
    }
    // Listeners run after Awake and OnEnable of the new scene, but its Start hooks wait for the
    // next RunStarts.
    for (auto& fn : sceneLoaded) fn(active_->Name());
}

std::vector<SceneObject*> Scene::Roots() const {
    // Lists the objects without a parent, in scene order. The scene keeps ownership, so callers
    // that destroy as they go work on this copy.
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (!o->GetTransform().Parent()) roots.push_back(o.get());
    return roots;
}

bool Runtime::QuitRequested() const {
    return services_->QuitRequested();
}

// ---------------------------------------------------------------- facades

float Time::DeltaTime() {
    // Like the other facades below, this throws when no runtime is current.
    return Runtime::Current().TimeData().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Runtime::Current().TimeData().unscaledDeltaTime;
}
double Time::GameTime() {
    return Runtime::Current().TimeData().gameTime;
}
double Time::RealTime() {
    return Runtime::Current().TimeData().realTime;
}
float Time::TimeScale() {
    return Runtime::Current().TimeData().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0, which stops game time and fixed steps while real time runs on.
    Runtime::Current().TimeData().timeScale = scale < 0 ? 0 : scale;
}
float Time::FixedDeltaTime() {
    return Runtime::Current().TimeData().fixedDeltaTime;
}
uint64_t Time::FrameCount() {
    return Runtime::Current().TimeData().frameCount;
}
double Time::FixedTime() {
    return Runtime::Current().TimeData().fixedTime;
}

void SceneManager::LoadScene(const std::string& name) {
    Runtime::Current().RequestSceneLoad(name);
}
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return Runtime::Current().RequestSceneLoadAsync(name);
}
Scene& SceneManager::ActiveScene() {
    return Runtime::Current().ActiveScene();
}
bool SceneManager::SceneExists(const std::string& name) {
    // The name is tested first, so a refused one is never turned into a path.
    return Runtime::IsSceneName(name) &&
           std::filesystem::is_regular_file(Runtime::Current().ScenePath(name));
}

AppServices& Application::Services() {
    return Runtime::Current().Services();
}

}  // namespace Engine
