#pragma once
// The outside addresses the game opens, packaged as configuration ("Config/Links") rather
// than written into code, so a release can change them without a rebuild:
//
//   {"asset": "GameLinks", "fields": {"community": "https://...", "store": "https://...",
//                                     "privacyPolicy": "https://..."}}
//
// A missing file, or an empty address, opens nothing and logs one warning saying which.

#include <memory>
#include <string>

#include "platform/core/Resources.h"

namespace Dusklore {

class GameLinks : public Engine::Asset {
public:
    static constexpr const char* ResourcePath = "Config/Links";

    std::string community;      // the invitation to the game's community server
    std::string store;          // the game's page in the store
    std::string privacyPolicy;  // the privacy policy page

    // The packaged links, or none.
    static std::shared_ptr<GameLinks> Packaged();
};

struct LinkOutcome {
    bool opened = false;
    std::string address;  // what was asked for; empty when none is configured
};

// Opens the packaged address `link` through the application; `what` names it in the log.
LinkOutcome OpenConfiguredLink(std::string GameLinks::*link, const char* what);

}  // namespace Dusklore
