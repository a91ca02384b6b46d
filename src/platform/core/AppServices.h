#pragma once
// What the game asks of the device: open a link, quit, version and identifier, internet
// reachability, screen size and density, the sleep timeout, device memory and memory reclaim.
// The desktop implementation talks to the system; the headless one answers with values that
// tests and the sandbox configuration set, and records what was asked of it.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

class AppServices {
public:
    virtual ~AppServices() = default;
    // Hands a web address to the system's browser. False when that plainly failed (not a web
    // address, no program to open it, or it gave up at once), so the caller can tell the
    // player and show the address instead.
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    virtual std::string Version() const = 0;
    virtual std::string Identifier() const = 0;
    virtual Reachability InternetReachability() const = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual float ScreenDpi() const = 0;
    // Seconds before the screen may dim, or kNeverSleep / kSystemSleep. The window keeps the
    // screen awake while it is kNeverSleep.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleep = -2;
    virtual int SleepTimeout() const = 0;
    virtual void SetSleepTimeout(int value) = 0;
    // Total memory in megabytes.
    virtual int DeviceMemoryMb() const = 0;
    virtual void ReclaimMemory() = 0;
};

bool HasDefaultRoute();

// Values for headless runs and tests; everything settable, every request recorded.
class HeadlessAppServices : public AppServices {
public:
    bool OpenUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return browserWorks;
    }
    void Quit() override { quitRequested = true; }
    bool QuitRequested() const override { return quitRequested; }
    std::string Version() const override { return version; }
    std::string Identifier() const override { return identifier; }
    Reachability InternetReachability() const override;
    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
    float ScreenDpi() const override { return dpi; }
    int SleepTimeout() const override { return sleepTimeout; }
    void SetSleepTimeout(int value) override { sleepTimeout = value; }
    int DeviceMemoryMb() const override { return deviceMemoryMb; }
    void ReclaimMemory() override { ++reclaimCount; }

    std::vector<std::string> openedUrls;
    bool browserWorks = true;  // what OpenUrl answers
    bool quitRequested = false;
    std::string version = "0.1.0";
    std::string identifier = "com.dusklore.game";
    Reachability reachability = Reachability::ViaLocalArea;
    // Answer reachability with the real check (a default route) instead of the value above.
    // The game asks every frame, so the answer is read again at most once a second.
    bool reachabilityFromSystem = false;
    std::function<bool()> routeCheck = [] { return HasDefaultRoute(); };
    std::function<std::chrono::steady_clock::time_point()> clock = [] {
        return std::chrono::steady_clock::now();
    };
    int screenWidth = 1280, screenHeight = 720;
    float dpi = 96;
    int sleepTimeout = kSystemSleep;
    int deviceMemoryMb = 4096;
    int reclaimCount = 0;

private:
    // The last answer of the real check, shared by the threads that ask.
    mutable std::mutex routeMutex_;
    mutable std::optional<std::chrono::steady_clock::time_point> routeCheckedAt_;
    mutable bool routeUp_ = false;
};

// The desktop: links through xdg-open (spawned directly, never through a shell), memory from
// /proc/meminfo. Screen values are set by the window backend.
class DesktopAppServices : public HeadlessAppServices {
public:
    // How long OpenUrl waits to hear that xdg-open found no browser.
    static constexpr std::chrono::milliseconds kBrowserStartWatch{250};

    bool OpenUrl(const std::string& url) override;
    int DeviceMemoryMb() const override;
};

// Whether a /proc/net/route-style table holds a default route (destination 0, up).
bool HasDefaultRoute(const std::string& routeTable);
// The system's answer: an IPv4 or IPv6 default route exists. A real check, without traffic.
bool HasDefaultRoute();

// Reads MemTotal from a /proc/meminfo-style text; -1 if absent.
int ParseMemTotalMb(const std::string& meminfo);

class Application {
public:
    static AppServices& Services();
    static bool OpenUrl(const std::string& url) { return Services().OpenUrl(url); }
    static void Quit() { Services().Quit(); }
    static std::string Version() { return Services().Version(); }
};

}  // namespace Engine
