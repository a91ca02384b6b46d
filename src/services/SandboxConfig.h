#pragma once
// How the sandbox services behave: read from assets/services.json, or from the file given
// with --services. Every key is optional; docs/services.md lists them with their defaults.
// A file that cannot be read or parsed, or holds a key that is unknown or a value of the
// wrong kind or out of range, is refused as a whole: the error names the file and the key,
// and the defaults are used.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/AdNetwork.h"
#include "services/Analytics.h"

namespace Services {

struct FormatBehaviour {
    double fillRate = 1.0;         // 0..1: chance that a load is filled
    double loadDelay = 1.0;        // seconds from load to loaded / failed to load
    double showFailureRate = 0.0;  // 0..1: chance that a show fails to show
    bool rewardEarned = true;      // rewarded kinds: closing after the countdown earns it
    AdErrorCode failureCode = AdErrorCode::NoFill;  // what an unfilled load reports
};

struct NetworkBehaviour {
    bool enabled = true;                                    // false: initialisation fails
    double initDelay = 0.5;                                 // seconds
    std::array<FormatBehaviour, kAdFormatCount> formats{};  // by AdFormat
};

enum class ConsentRegion { Eea, Uk, Other };
const char* ConsentRegionKey(ConsentRegion region);  // "EEA", "UK", "other"

struct ConsentBehaviour {
    ConsentRegion region = ConsentRegion::Other;
    double updateDelay = 0.3;  // seconds
    // What the form answers when nobody is there to press (headless): "consent",
    // "decline" or "dismiss" (closed without an answer).
    std::string headlessAnswer = "consent";
    double headlessAnswerDelay = 1.0;
    // The stored answer at start: "file" (what the state folder holds), "none" (forget it),
    // or "consent" / "decline" given `storedMonthsAgo` months before now.
    std::string stored = "file";
    double storedMonthsAgo = 0;
};

// The popup bridge's sandbox face.
struct PopupBehaviour {
    // Headless, with nobody to press: "none" (a popup stays up until a button is pressed, as
    // the autoplay and the tests do), "first" or "second" (the last button of a one-button
    // popup), pressed `headlessAnswerDelay` seconds after the popup came up.
    std::string headlessAnswer = "none";
    double headlessAnswerDelay = 1.0;
    // False: addresses the popups open (web pages, the store's rating page) are only logged.
    bool openLinks = true;
};

struct SandboxMessage {
    double delay = 5;  // seconds after the first message subscription
    Message message;
};

struct SandboxConfig {
    std::array<NetworkBehaviour, kNetworkCount> networks{};  // by NetworkId
    ConsentBehaviour consent;
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    double dependencyDelay = 0.2;
    std::optional<bool> internet;       // none: "auto", the real check (a default route)
    std::optional<int> deviceMemoryMb;  // none: "auto", from the system
    // With `internet` false: seconds after start when the device finds a network again.
    std::optional<double> onlineAfter;
    std::string messagingToken = "sandbox-registration-token";
    std::vector<SandboxMessage> messages;
    // Headless: how long a full-screen ad stays up before its close button is pressed for
    // the player (after the rewarded countdown when the reward is earned; before it when not).
    double headlessShowSeconds = 2;
    // Rewarded: seconds before the close button earns the reward.
    double rewardCountdown = 5;
    PopupBehaviour popups;

    const FormatBehaviour& Format(NetworkId n, AdFormat f) const {
        return networks[static_cast<int>(n)].formats[static_cast<int>(f)];
    }
};

// Parses the text of a configuration file; `file` names it in errors. On error returns
// none and sets `error` to "<file>: <key>: <what is wrong>".
std::optional<SandboxConfig> ParseSandboxConfig(const std::string& text, const std::string& file,
                                                std::string& error);
// Reads and parses a file the same way (a missing file is an error too).
std::optional<SandboxConfig> LoadSandboxConfig(const std::filesystem::path& file,
                                               std::string& error);

}  // namespace Services
