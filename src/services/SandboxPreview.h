#pragma once
// Puts one sandbox screen up at start, through the same calls an adapter makes (initialise,
// load, show), for trying the sandbox and for screenshots: `--sandbox-screen KIND`.

#include <string>

namespace Services {

class Registry;

// The kinds: "interstitial", "rewarded", "app_open", "banner", "medium_rectangle",
// "consent". Returns an error text for any other, empty when started.
std::string StartPreview(Registry& services, const std::string& kind);

}  // namespace Services
