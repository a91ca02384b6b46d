#include "platform/core/AppServices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace Engine {

bool DesktopAppServices::OpenUrl(const std::string& url) {
    HeadlessAppServices::OpenUrl(url);
    // Only web links leave the game; anything else could make xdg-open run a local file.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("open link: refused a link that is not a web address");
        return false;
    }
    pid_t pid = 0;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("open link: xdg-open is not available");
        return false;
    }
    // xdg-open gives up within moments when it finds no browser; a browser it did start may
    // keep it running for as long as the browser is open. So watch it for a short while,
    // and leave the rest of its life to a thread that reaps it (no zombie either way).
    using namespace std::chrono;
    const auto until = steady_clock::now() + kBrowserStartWatch;
    int status = 0;
    while (steady_clock::now() < until) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            Log::Warning("open link: no web browser could be started");
            return false;
        }
        if (done < 0) return true;  // reaped elsewhere; nothing more to learn
        std::this_thread::sleep_for(milliseconds(10));
    }
    std::thread([pid] {
        int ignored = 0;
        waitpid(pid, &ignored, 0);
    }).detach();
    return true;
}

Reachability HeadlessAppServices::InternetReachability() const {
    if (!reachabilityFromSystem) return reachability;
    std::lock_guard lock(routeMutex_);
    const auto now = clock();
    if (!routeCheckedAt_ || now - *routeCheckedAt_ >= std::chrono::seconds(1)) {
        routeUp_ = routeCheck();
        routeCheckedAt_ = now;
    }
    return routeUp_ ? Reachability::ViaLocalArea : Reachability::NotReachable;
}

bool HasDefaultRoute(const std::string& routeTable) {
    std::istringstream in(routeTable);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string iface, destination, gateway, flags;
        if (!(f >> iface >> destination >> gateway >> flags)) continue;
        // RTF_UP is bit 0 of the flags (hexadecimal).
        const bool up = (std::strtoul(flags.c_str(), nullptr, 16) & 1u) != 0;
        if (destination == "00000000" && up && iface != "lo") return true;
    }
    return false;
}

bool HasDefaultRoute() {
    auto read = [](const char* path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    if (HasDefaultRoute(read("/proc/net/route"))) return true;
    // IPv6: destination ::/0 is 32 zeros and prefix length 00; the last field is the device.
    std::istringstream v6(read("/proc/net/ipv6_route"));
    std::string line;
    while (std::getline(v6, line)) {
        std::istringstream f(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refs, use, flags,
            device;
        if (!(f >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refs >>
              use >> flags >> device))
            continue;
        const bool up = (std::strtoul(flags.c_str(), nullptr, 16) & 1u) != 0;
        if (destination == std::string(32, '0') && prefix == "00" && up && device != "lo")
            return true;
    }
    return false;
}

int ParseMemTotalMb(const std::string& meminfo) {
    std::istringstream in(meminfo);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        long long kb = -1;
        fields >> kb;
        return kb < 0 ? -1 : static_cast<int>(kb / 1024);
    }
    return -1;
}

int DesktopAppServices::DeviceMemoryMb() const {
    std::ifstream in("/proc/meminfo");
    std::stringstream s;
    s << in.rdbuf();
    int mb = ParseMemTotalMb(s.str());
    return mb > 0 ? mb : HeadlessAppServices::DeviceMemoryMb();
}

}  // namespace Engine
