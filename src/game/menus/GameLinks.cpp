/*
 * Looks up one address, chosen by a pointer to member, and reports both the address and whether it
 * opened.
 */
#include "game/menus/GameLinks.h"

#include "platform/core/AppServices.h"
#include "platform/core/Log.h"

namespace Dusklore {

std::shared_ptr<GameLinks> GameLinks::Packaged() {
    return Engine::Resources::Load<GameLinks>(ResourcePath);
}

LinkOutcome OpenConfiguredLink(std::string GameLinks::*link, const char* what) {
    std::shared_ptr<GameLinks> links = GameLinks::Packaged();
    // The null test must come first: the member pointer needs a loaded asset to apply to.
    if (!links || (*links.*link).empty()) {
        Engine::Log::Warning(std::string("no ") + what + " address in " + GameLinks::ResourcePath);
        return {};
    }
    const std::string& address = *links.*link;
    return {Engine::Application::OpenUrl(address), address};
}

}  // namespace Dusklore
