// The pending-notifications file (state/notifications/pending.json) as it might be found on
// disk: read, and when it is a list, written back and read again to the same list. The search
// reads the text in memory; the replay also starts the kit on the file, as the game does, and
// lets it show what is due and save the rest.

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzWorld.h"
#include "services/Notifications.h"

namespace {

using Services::LocalNotification;

bool Same(const std::vector<LocalNotification>& a, const std::vector<LocalNotification>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i];
        const auto& y = b[i];
        if (x.id != y.id || x.title != y.title || x.text != y.text || x.smallIcon != y.smallIcon ||
            x.largeIcon != y.largeIcon || x.customData != y.customData || x.due != y.due ||
            x.timerUnit != y.timerUnit)
            return false;
    }
    return true;
}

void ThroughTheKit(const uint8_t* data, size_t size) {
    const auto file = FuzzWorld::Folder() / "state" / "notifications" / "pending.json";
    std::error_code ec;
    std::filesystem::remove_all(file.parent_path(), ec);
    FuzzWorld::WriteFile(file, data, size);
    Services::NotificationsKit::Options options;
    options.pendingFile = file;
    // A fixed "now" in 2027: some stored dates are due, some are not.
    options.clock = [] {
        return std::chrono::system_clock::time_point(std::chrono::seconds(1798761600));
    };
    options.show = [](const LocalNotification&, std::string&) { return true; };
    options.handOverAtExit = false;
    Services::NotificationsKit kit(options);
    kit.Initialize(false);
    kit.Poll();
    kit.Send("Dusklore", "The doll is waiting.", std::chrono::hours(3));
    Services::NotificationsKit reopened(options);
    if (!Same(reopened.Pending(), kit.Pending())) std::abort();  // the kit lost or bent its list
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto pending = Services::ParsePendingNotifications(text)) {
        const auto again =
            Services::ParsePendingNotifications(Services::FormatPendingNotifications(*pending));
        if (!again || !Same(*again, *pending)) std::abort();  // its own file read otherwise
    }
    if (FuzzWorld::Replaying()) ThroughTheKit(data, size);
    return 0;
}
