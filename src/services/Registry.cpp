/*
 * Builds the sandbox services for one runtime and drives them from its frame callbacks. Impl owns
 * the service objects and one hub that many of them share: configuration, state folder, random
 * generator, device and worker. The hub is therefore filled in before the services are constructed
 * around it. At the start of a frame time flows from the runtime into the worker and the analytics
 * sink, and the late update refreshes the screens and popups. Shutdown takes effect once, whether
 * it is asked for or comes from the destructor.
 */
#include "services/Registry.h"

#include <array>
#include <sstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Log.h"
#include "services/CrashHandler.h"
#include "services/PopupBridge.h"
#include "services/SandboxAds.h"
#include "services/SandboxAnalytics.h"
#include "services/SandboxConsent.h"
#include "services/SandboxLifecycle.h"
#include "services/ScreensUi.h"

namespace Services {

// Returns at once; `fn` runs later, when the runtime drains its queue. Worker callbacks go through
// here to touch main-thread state.
void SandboxHub::PostToMain(std::function<void()> fn) {
    runtime->PostToMainThread(std::move(fn));
}

// Members are destroyed in reverse order of declaration, so the hub outlives the services that
// hold references to it. Keep it above them.
struct Registry::Impl {
    Engine::Runtime& runtime;
    SandboxOptions options;
    SandboxHub hub;
    std::string configError;
    HttpClient http;
    std::unique_ptr<SandboxLifecycle> lifecycle;
    std::unique_ptr<ScreensUi> screens;
    std::unique_ptr<PopupBridge> popups;
    std::array<std::unique_ptr<SandboxAdNetwork>, kNetworkCount> networks;
    std::unique_ptr<SandboxConsent> consent;
    std::unique_ptr<SandboxServiceApp> app;
    std::unique_ptr<EventSink> events;
    std::unique_ptr<SandboxCrashes> crashes;
    std::unique_ptr<SandboxMessaging> messaging;
    std::unique_ptr<NotificationsKit> notifications;
    std::unique_ptr<ANRSupervisor> supervisor;  // after crashes: it reads their breadcrumbs
    bool shutDown = false;
    // True only if this registry's own install succeeded, so that Shutdown does not remove a
    // handler it did not put there.
    bool ownsCrashHandler = false;

    Impl(Engine::Runtime& r, SandboxOptions o) : runtime(r), options(std::move(o)) {
        hub.runtime = &runtime;
        hub.stateDir = options.stateDir.empty() ? runtime.Options().stateDir : options.stateDir;
        // Seeded before anything can draw. SessionId takes a draw from this same generator during
        // construction, so adding or moving a draw shifts the outcomes that follow under the same
        // seed.
        hub.random.seed(options.seed);
        LoadConfig();
        hub.device = &runtime.Services();
        // Needs both the loaded configuration and the device pointer, hence its place after them.
        ApplyDeviceOverrides();
        SweepTemporaries();
        lifecycle = std::make_unique<SandboxLifecycle>(hub.worker);
        screens = std::make_unique<ScreensUi>(runtime, hub.config, runtime.Options().headless);
        hub.screens = screens.get();
        popups = std::make_unique<PopupBridge>(runtime, *hub.device, hub.config,
                                               runtime.Options().headless);
        // The array index is the NetworkId's value, and Network() casts it back. The ids must
        // therefore run from 0 to kNetworkCount - 1 without gaps.
        for (int i = 0; i < kNetworkCount; ++i)
            networks[i] =
                std::make_unique<SandboxAdNetwork>(static_cast<NetworkId>(i), hub, *lifecycle);
        consent = std::make_unique<SandboxConsent>(hub);
        app = std::make_unique<SandboxServiceApp>(hub);
        events = std::make_unique<EventSink>(hub, EventsFile(), SessionId());
        crashes = std::make_unique<SandboxCrashes>();
        messaging = std::make_unique<SandboxMessaging>(hub);
        // The crash service must exist by now: this hands it the last report, and MakeSupervisor
        // captures its pointer.
        StartCrashReporting();
        MakeSupervisor();
        MakeNotifications();
    }

    // Without a state folder the path is empty, not relative; a relative one would land in the
    // working folder.
    std::filesystem::path EventsFile() const {
        return hub.stateDir.empty() ? std::filesystem::path()
                                    : hub.stateDir / "analytics" / "events.jsonl";
    }
    // A file named in the options wins even when there is no state folder.
    std::filesystem::path PendingFile() const {
        if (!options.notifications.pendingFile.empty()) return options.notifications.pendingFile;
        return hub.stateDir.empty() ? std::filesystem::path()
                                    : hub.stateDir / "notifications" / "pending.json";
    }

    // A writer killed mid-write (a crash, a power cut) leaves its temporary file beside the
    // state file it was replacing; each kill would leave one more. Only the copy of the game
    // that owns the folder sweeps them: another copy's writer may be at work.
    void SweepTemporaries() {
        // A missing lock counts as not owning the folder, so nothing is swept.
        const std::shared_ptr<Engine::FolderLock>& lock = runtime.Options().folderLock;
        if (hub.stateDir.empty() || !lock || !lock->Owned()) return;
        int stale = 0;
        for (const std::filesystem::path& file :
             {hub.stateDir / "consent.json", PendingFile(), EventsFile()})
            stale += Engine::RemoveStaleTemporaries(file);
        if (stale > 0)
            Engine::Log::Info("services: removed " + std::to_string(stale) +
                              " unfinished temporary file(s)");
    }

    void MakeNotifications() {
        NotificationsKit::Options n = options.notifications;
        n.pendingFile = PendingFile();
        // Asks the hub at each call instead of copying its present clock, so a clock set later
        // through SetWallClock is not bypassed.
        if (!n.clock) n.clock = [h = &hub] { return h->Now(); };
        // Overrides the caller's option too: a headless run never hands over.
        if (runtime.Options().headless) n.handOverAtExit = false;
        notifications = std::make_unique<NotificationsKit>(std::move(n));
    }

    // Fills in only what the options left blank; a report folder or breadcrumb source given by a
    // test stays.
    void MakeSupervisor() {
        ANRSupervisor::Options s = options.supervisor;
        if (s.reportDir.empty() && !hub.stateDir.empty()) s.reportDir = hub.stateDir / "anr";
        if (!s.breadcrumbs) s.breadcrumbs = [c = crashes.get()] { return c->Breadcrumbs(); };
        supervisor = std::make_unique<ANRSupervisor>(std::move(s));
        // Building a scene holds the main thread in one go; that is not a stall.
        ANRSupervisor* watched = supervisor.get();
        // The three hooks hold a raw pointer, so the supervisor must not be replaced once they are
        // registered.
        runtime.sceneLoadStarted.push_back(
            [watched](const std::string&) { watched->SetLoading(true); });
        runtime.sceneLoaded.push_back(
            [watched](const std::string&) { watched->SetLoading(false); });
        // A failed load must also end the loading state, or the supervisor would go on believing
        // that a scene is being built.
        runtime.sceneLoadFailed.push_back(
            [watched](const std::string&, const std::string&) { watched->SetLoading(false); });
    }

    void StartCrashReporting() {
        if (hub.stateDir.empty()) return;  // nowhere to keep reports
        const std::filesystem::path dir = hub.stateDir / "crashes";
        // Old reports are taken before the handler prepares a new file in the same folder.
        if (options.collectLastCrash) {
            std::vector<CrashHandler::Report> reports = CrashHandler::TakeReports(dir);
            if (!reports.empty()) {
                Engine::Log::Warning(
                    "crash reporting: a crash report from the last run was kept: " +
                    reports.back().file.string());
                // Only the last report in the list is handed on: of three, the third.
                crashes->SetLastReport(reports.back().text);
            }
        }
        if (options.installCrashHandler) {
            ownsCrashHandler = CrashHandler::Install(dir, runtime.Services().Version());
            if (!ownsCrashHandler)
                Engine::Log::Warning("crash reporting: could not prepare a report file in " +
                                     dir.string());
        }
    }

    // The loaded configuration replaces the defaults as a whole and only on success, so a refused
    // file leaves no half-applied settings.
    void LoadConfig() {
        std::filesystem::path file = options.configFile;
        const bool packaged = file.empty();
        if (packaged && runtime.Options().assetsDir.empty()) return;  // no assets: defaults
        if (packaged) file = runtime.Options().assetsDir / "services.json";
        std::string error;
        if (auto c = LoadSandboxConfig(file, error)) {
            hub.config = std::move(*c);
            return;
        }
        // The packaged file may be absent in a test's assets; only a file named by the
        // player (or a broken packaged one) deserves the error.
        if (packaged && !std::filesystem::exists(file)) return;
        // Reached for a named file that fails to load, missing or malformed, and for a packaged
        // one that exists but is refused. An absent packaged file leaves ConfigError() empty.
        configError = error;
        Engine::Log::Error("services: " + error + "; using the default sandbox settings");
    }

    void ApplyDeviceOverrides() {
        // Only the headless device has these fields to override; with any other the cast gives
        // null and the device's own facts stand.
        auto* device = dynamic_cast<Engine::HeadlessAppServices*>(hub.device);
        if (!device) return;
        if (hub.config.deviceMemoryMb) device->deviceMemoryMb = *hub.config.deviceMemoryMb;
        // An unset `internet` leaves reachability to the system. True fixes it at ViaLocalArea,
        // false at NotReachable.
        device->reachabilityFromSystem = !hub.config.internet.has_value();
        if (hub.config.internet)
            device->reachability = *hub.config.internet ? Engine::Reachability::ViaLocalArea
                                                        : Engine::Reachability::NotReachable;
    }

    // An offline device that finds a network again after a while (the sandbox's onlineAfter).
    void ComeOnlineWhenDue(double now) {
        // With onlineAfter 5, a frame at 4.9 returns here and one at 5.0 goes on to switch the
        // device. Later frames stop at the reachability test below, so the log line is not
        // repeated each frame.
        if (!hub.config.onlineAfter || now < *hub.config.onlineAfter) return;
        auto* device = dynamic_cast<Engine::HeadlessAppServices*>(hub.device);
        if (!device || device->reachability != Engine::Reachability::NotReachable) return;
        device->reachability = Engine::Reachability::ViaLocalArea;
        Engine::Log::Info("services: the device is online again");
    }

    std::string SessionId() {
        std::ostringstream s;
        // The mask keeps 48 bits, at most twelve hex digits. There is no zero padding, so a small
        // value gives a shorter id.
        s << std::hex << (hub.random() & 0xffffffffffffull);
        return s.str();
    }

    // The order matters. The supervisor stops first, because no heartbeats come during teardown.
    // The worker stops before the flush, so none of its callbacks can add an event after the batch
    // is written. The crash handler goes last and covers the steps before it.
    void Shutdown() {
        if (shutDown) return;
        shutDown = true;
        supervisor->StopWatching();
        notifications->HandOver();
        http.CancelAll();
        hub.worker.Stop();
        events->Flush();
        if (ownsCrashHandler) CrashHandler::Uninstall();
    }
};

Registry& Registry::Install(Engine::Runtime& runtime, SandboxOptions options) {
    // The options of a second call are ignored.
    if (Registry* existing = Find(runtime)) return *existing;
    return runtime.AddSubsystem<Registry>(runtime, std::move(options));
}

Registry* Registry::Find(Engine::Runtime& runtime) {
    return runtime.GetSubsystem<Registry>();
}

Registry& Registry::Get() {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    SandboxOptions options;
    // The default options carry a fixed seed; taking the runtime's makes a registry installed on
    // demand follow it as well.
    options.seed = runtime.Options().seed;
    return Install(runtime, options);
}

Registry::Registry(Engine::Runtime& runtime, SandboxOptions options)
    : impl_(std::make_unique<Impl>(runtime, std::move(options))) {}

Registry::~Registry() {
    // Stops the worker and the supervisor while the objects their callbacks reach still exist.
    impl_->Shutdown();
}

// This and the accessors below return references into Impl. They stay valid until the registry is
// destroyed, even after Shutdown, which stops services but frees none.
HttpClient& Registry::Http() {
    return impl_->http;
}
Engine::AppServices& Registry::Device() {
    return *impl_->hub.device;
}
AppLifecycle& Registry::Lifecycle() {
    return *impl_->lifecycle;
}
AdNetwork& Registry::Network(NetworkId id) {
    // There is no range check: `id` must be one of the constructed networks.
    return *impl_->networks[static_cast<int>(id)];
}
ConsentService& Registry::Consent() {
    return *impl_->consent;
}
ServiceApp& Registry::App() {
    return *impl_->app;
}
AnalyticsService& Registry::Analytics() {
    return *impl_->events;
}
CrashService& Registry::Crashes() {
    return *impl_->crashes;
}
MessagingService& Registry::Messaging() {
    return *impl_->messaging;
}
SandboxScreens& Registry::Screens() {
    return *impl_->screens;
}
PopupBridge& Registry::Popups() {
    return *impl_->popups;
}
NotificationsKit& Registry::Notifications() {
    return *impl_->notifications;
}
ANRSupervisor& Registry::Supervisor() {
    return *impl_->supervisor;
}
const SandboxConfig& Registry::Config() const {
    return impl_->hub.config;
}
const std::string& Registry::ConfigError() const {
    return impl_->configError;
}
const std::filesystem::path& Registry::StateDir() const {
    return impl_->hub.stateDir;
}

std::chrono::system_clock::time_point Registry::Now() const {
    return impl_->hub.Now();
}
void Registry::SetWallClock(WallClock clock) {
    impl_->hub.wallClock = std::move(clock);
}

// Waits for the worker alone; HTTP results and notifications still need the polls in OnFrameBegin.
void Registry::Settle() {
    impl_->hub.worker.Settle();
}
void Registry::Shutdown() {
    impl_->Shutdown();
}

// A focus change goes to the lifecycle and then on to the screens as well, since it is not a key
// event.
void Registry::OnRawEvent(const Engine::RawEvent& event) {
    if (auto* f = std::get_if<Engine::FocusEvent>(&event))
        impl_->lifecycle->FocusChanged(f->gained);
    // The keys and the pad belong to a popup over the screens while one is up.
    const bool keys = std::holds_alternative<Engine::KeyEvent>(event) ||
                      std::holds_alternative<Engine::GamepadButtonEvent>(event) ||
                      std::holds_alternative<Engine::GamepadAxisEvent>(event);
    // With a popup up, a key press is withheld from the screens but a pointer event still passes;
    // with none up, both pass.
    if (!(keys && impl_->popups->AnyOpen())) impl_->screens->OnRawEvent(event);
}

void Registry::OnFrameBegin() {
    impl_->supervisor->Heartbeat(impl_->runtime.ActiveScene().Name());
    const double now = impl_->runtime.TimeData().realTime;
    // Comes before the worker advances, so callbacks delivered in this frame already find the
    // device online.
    impl_->ComeOnlineWhenDue(now);
    impl_->hub.worker.AdvanceTo(now);
    impl_->http.Poll();
    impl_->notifications->Poll();
    // Runs after the deliveries and polls, with the same `now` the worker was given.
    impl_->events->Tick(now);
}

void Registry::OnLateUpdate() {
    impl_->screens->Update();
    impl_->popups->Update();
}

void Registry::OnFrameEnd() {}

}  // namespace Services
