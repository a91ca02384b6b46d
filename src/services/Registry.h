#pragma once
// Where the game finds its outside services. One registry per runtime, added to it as a
// subsystem: each frame it feeds the not-responding supervisor, advances the services' clock,
// lets the worker thread deliver what is due (ad loads, consent answers, messaging), polls the
// HTTP client, and keeps the sandbox screens on top of the UI.
//
//   Services::Registry& services = Services::Registry::Get();
//   services.Network(Services::NetworkId::Aurora).Initialize("", onInitialised);
//
// Callbacks of the services arrive on one worker thread. Whatever must run on the main
// thread is posted with Engine::Runtime::PostToMainThread (or the network's
// RunOnMainThread); the runtime drains that queue at the start of every frame. The worker
// delivers everything that is due at the start of a frame before the frame goes on, so
// headless runs with the same --seed repeat exactly.
//
// Time: the sandbox's delays (load, consent, dependency check) run on the runtime's real
// (unscaled) time, so they go on while the game is paused. Dates (the consent answer's, an
// app-open ad's load time) come from the wall clock, which tests may replace.
//
// Harmless defaults: Get() on a runtime that has no registry installs one with the packaged
// configuration; a configuration file that is refused logs one error and the defaults hold.
// A runtime without a state folder keeps consent for the run only, drops analytics events
// and keeps no crash reports (nothing is ever written to the working folder).

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/AppServices.h"
#include "platform/core/Runtime.h"
#include "services/ANRSupervisor.h"
#include "services/AdNetwork.h"
#include "services/Analytics.h"
#include "services/AppLifecycle.h"
#include "services/Consent.h"
#include "services/Http.h"
#include "services/Notifications.h"
#include "services/PopupBridge.h"
#include "services/SandboxConfig.h"
#include "services/SandboxScreens.h"

namespace Services {

struct SandboxOptions {
    std::filesystem::path configFile;  // empty: <assets>/services.json
    std::filesystem::path stateDir;    // empty: the runtime's state folder
    uint64_t seed = 1;                 // random outcomes (fills, show failures)
    // The program installs the crash handler; tests that are not about crashes do not.
    bool installCrashHandler = false;
    // Report a crash report of the last run (log line, hand-over) at start.
    bool collectLastCrash = true;
    // The not-responding supervisor; an empty report folder means <state>/anr, empty
    // breadcrumbs the crash reporter's. Tests give it a clock and a way to block.
    ANRSupervisor::Options supervisor;
    // The notifications kit; an empty pending file means <state>/notifications/pending.json,
    // an empty clock the registry's wall clock.
    NotificationsKit::Options notifications;
};

class Registry final : public Engine::Subsystem {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // Adds the services to `runtime` (once; a second call returns the first registry).
    static Registry& Install(Engine::Runtime& runtime, SandboxOptions options = {});
    static Registry* Find(Engine::Runtime& runtime);
    // The current runtime's registry, installed with the defaults if it has none.
    static Registry& Get();

    explicit Registry(Engine::Runtime& runtime, SandboxOptions options);
    ~Registry() override;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    HttpClient& Http();
    // Device facts and links (the runtime's services, with the sandbox's memory and
    // reachability overrides applied).
    Engine::AppServices& Device();
    AppLifecycle& Lifecycle();
    AdNetwork& Network(NetworkId id);
    ConsentService& Consent();
    ServiceApp& App();
    AnalyticsService& Analytics();
    CrashService& Crashes();
    MessagingService& Messaging();
    SandboxScreens& Screens();
    // The device's popups (dialogs, messages, the rating question) and the links they open.
    PopupBridge& Popups();
    // Fed at the start of every frame; watching only once started (ANRSupervisor::start).
    ANRSupervisor& Supervisor();
    // Local notifications: due ones shown at the start of a frame, the pending ones handed to
    // the user's service manager at shutdown (not by a headless run, which is a test's).
    NotificationsKit& Notifications();

    const SandboxConfig& Config() const;
    // Why the configuration file was refused; empty if it was taken.
    const std::string& ConfigError() const;
    const std::filesystem::path& StateDir() const;

    std::chrono::system_clock::time_point Now() const;
    void SetWallClock(WallClock clock);  // tests

    // Blocks until the worker has delivered every callback due by now (the frame does this
    // at its start; tests call it after stepping to read the results at once).
    void Settle();
    // Stops the worker and cancels downloads without waiting for a peer; writes the
    // analytics batch. The runtime's shutdown does this too.
    void Shutdown();

    // ---- Engine::Subsystem ----
    void OnRawEvent(const Engine::RawEvent& event) override;
    void OnFrameBegin() override;
    void OnLateUpdate() override;
    void OnFrameEnd() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Services
