#include "app/SaveChurn.h"

#include <chrono>
#include <string>
#include <vector>

#include "services/Registry.h"
#include "services/SandboxConsent.h"

namespace Dusklore {
namespace {

using namespace std::chrono;

std::string CountText(int n) {
    return "count " + std::to_string(n);
}

void WriteConsent(Services::Registry& services, int n) {
    const Services::StoredConsent answer{
        n % 2 ? Services::ConsentChoice::Consented : Services::ConsentChoice::Declined,
        sys_days{year{2027} / 1 / 1} + seconds(n)};
    Services::WriteStoredConsent(services.StateDir() / "consent.json", answer);
}

// The texts of the list frame n leaves: "count 4k+1" to "count n", none for a fourth frame.
std::vector<std::string> ListOfFrame(int n) {
    std::vector<std::string> texts;
    for (int i = n / 4 * 4 + 1; i <= n && n % 4 != 0; ++i) texts.push_back(CountText(i));
    return texts;
}

// One write a frame, so every file the test finds is some frame's list. A killed run may
// have left this frame's list already (its settings were not yet saved).
void WriteNotifications(Services::NotificationsKit& kit, int n) {
    std::vector<std::string> pending;
    for (const Services::LocalNotification& p : kit.Pending()) pending.push_back(p.text);
    if (pending == ListOfFrame(n)) return;
    if (n % 4 != 0 && pending == ListOfFrame(n - 1)) {
        kit.Send("Dusklore", CountText(n), hours(1));
        return;
    }
    kit.Initialize(true);  // every fourth frame, or a list of some other run
    for (const std::string& text : ListOfFrame(n)) kit.Send("Dusklore", text, hours(1));
}

}  // namespace

void ChurnSavesEveryFrame(Engine::HeadlessBackend& backend, std::ostream& out) {
    backend.beforeFrame = [&out](Engine::Runtime& runtime, uint64_t) {
        Engine::SettingsStore& store = runtime.SettingsData();
        const int count = store.GetInt("ChurnCount");
        // The previous frame's settings were saved at that frame's end.
        if (!store.Dirty() && count > 0) out << "saved " << count << std::endl;
        const int next = count + 1;
        if (Services::Registry* services = Services::Registry::Find(runtime)) {
            WriteConsent(*services, next);
            WriteNotifications(services->Notifications(), next);
        }
        store.SetInt("ChurnCount", next);
        store.SetString("ChurnCheck", CountText(next));
    };
}

}  // namespace Dusklore
