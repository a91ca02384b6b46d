#include "app/SettingsChurn.h"

#include <string>

namespace Dusklore {

void ChurnSettingsEveryFrame(Engine::HeadlessBackend& backend, std::ostream& out) {
    backend.beforeFrame = [&out](Engine::Runtime& runtime, uint64_t) {
        Engine::SettingsStore& store = runtime.SettingsData();
        const int count = store.GetInt("ChurnCount");
        // The previous frame's change was saved at that frame's end.
        if (!store.Dirty() && count > 0) out << "saved " << count << std::endl;
        store.SetInt("ChurnCount", count + 1);
        store.SetString("ChurnCheck", "count " + std::to_string(count + 1));
    };
}

}  // namespace Dusklore
