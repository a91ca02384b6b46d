#pragma once
// The sandbox consent library: region from the configuration, the answer kept in
// <state>/consent.json. Internal to src/services; callers see ConsentService.

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>

#include "services/Consent.h"
#include "services/SandboxHub.h"

namespace Services {

// A stored answer is asked again this many calendar months after it was given.
constexpr int kConsentLifetimeMonths = 13;

struct StoredConsent {
    ConsentChoice choice = ConsentChoice::None;
    std::chrono::system_clock::time_point date;
};

// The moment `months` calendar months after `from` (the day clamped to the month's end).
std::chrono::system_clock::time_point AddMonths(std::chrono::system_clock::time_point from,
                                                int months);
std::optional<StoredConsent> ReadStoredConsent(const std::filesystem::path& file);
// Writes a temporary file, flushes it and renames it over the old one.
bool WriteStoredConsent(const std::filesystem::path& file, const StoredConsent& consent);
// The file's text: none (and a warning naming `name`) when it is damaged or holds no answer.
// A date outside what StoredTime.h allows is damage.
std::optional<StoredConsent> ParseStoredConsent(const std::string& text, const std::string& name);
std::string FormatStoredConsent(const StoredConsent& consent);

class SandboxConsent final : public ConsentService {
public:
    explicit SandboxConsent(SandboxHub& hub);

    void RequestInfoUpdate(const ConsentRequestParameters& parameters,
                           ConsentCallback onComplete) override;
    bool CanRequestAds() const override;
    ConsentStatus Status() const override;
    ConsentChoice Choice() const override;
    bool PrivacyOptionsRequired() const override;
    void LoadAndShowFormIfRequired(ConsentCallback onDismissed) override;
    void ShowPrivacyOptionsForm(ConsentCallback onDismissed) override;
    void Reset() override;

    // Empty when the runtime has no state folder: the answer then lives for the run only.
    std::filesystem::path File() const {
        return hub_.stateDir.empty() ? std::filesystem::path() : hub_.stateDir / "consent.json";
    }

private:
    bool Required() const;
    bool StoredValid() const;  // mutex held
    void ShowForm(bool privacyOptions, ConsentCallback onDismissed);
    void Answer(ConsentChoice choice);

    SandboxHub& hub_;
    mutable std::mutex mutex_;
    std::optional<StoredConsent> stored_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool updated_ = false;
    bool formUp_ = false;
};

}  // namespace Services
