// The player's stored consent answer (state/consent.json) as it might be found on disk: read,
// and when it holds an answer, written back and read again to the same answer and date. The
// search reads the text in memory; the replay also goes through the file, as the game does.

#include <cstdlib>
#include <string>

#include "FuzzWorld.h"
#include "services/SandboxConsent.h"

namespace {

bool Same(const Services::StoredConsent& a, const Services::StoredConsent& b) {
    return a.choice == b.choice && a.date == b.date;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto stored = Services::ParseStoredConsent(text, "consent.json");
    if (stored) {
        const auto again =
            Services::ParseStoredConsent(Services::FormatStoredConsent(*stored), "consent.json");
        if (!again || !Same(*again, *stored)) std::abort();  // its own file read otherwise
    }
    if (FuzzWorld::Replaying()) {
        const auto file = FuzzWorld::Folder() / "state" / "consent.json";
        FuzzWorld::WriteFile(file, data, size);
        const auto read = Services::ReadStoredConsent(file);
        if (read.has_value() != stored.has_value()) std::abort();
        if (read &&
            (!Services::WriteStoredConsent(file, *read) || !Services::ReadStoredConsent(file) ||
             !Same(*Services::ReadStoredConsent(file), *read)))
            std::abort();
    }
    return 0;
}
