/*
 * Keeps the player's consent answer in a small JSON file and works out, from that answer and the
 * configured region, whether ads may be requested. An update runs on the worker and sets the
 * status. A form is opened on the main thread, and its answer is saved, updates the status and
 * then reaches the caller through the worker. The mutex guards the stored answer, the status and
 * the two flags, and callers' callbacks run outside it. LoadAndShowFormIfRequired needs a
 * successful update first; the privacy options form does not.
 */
#include "services/SandboxConsent.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "services/ScreensUi.h"
#include "services/StoredTime.h"

namespace Services {
namespace {

using namespace std::chrono;

ServiceError Error(ConsentErrorCode code, std::string text) {
    return ServiceError{static_cast<int>(code), std::move(text)};
}

// These words must match the ones ParseStoredConsent compares with, or a saved answer would read
// back as none.
const char* ChoiceKey(ConsentChoice c) {
    return c == ConsentChoice::Consented  ? "consent"
           : c == ConsentChoice::Declined ? "decline"
                                          : "none";
}

}  // namespace

system_clock::time_point AddMonths(system_clock::time_point from, int months) {
    const sys_days day = floor<days>(from);
    const auto timeOfDay = from - day;
    year_month_day ymd{day};
    year_month_day moved = ymd + std::chrono::months(months);
    // Adding months leaves the day number alone, so the result may be no real date: 31 January
    // 2024 plus 13 months is 31 February 2025, which becomes 28 February 2025 at the same time of
    // day.
    if (!moved.ok()) moved = year_month_day_last(moved.year(), month_day_last(moved.month()));
    return sys_days(moved) + timeOfDay;
}

std::optional<StoredConsent> ReadStoredConsent(const std::filesystem::path& file) {
    if (file.empty()) return std::nullopt;
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return ParseStoredConsent(text.str(), file.string());
}

std::optional<StoredConsent> ParseStoredConsent(const std::string& text, const std::string& name) {
    // With exceptions off, bad JSON yields a discarded value that is not an object, so the date
    // stays empty and the text counts as damaged.
    auto json = nlohmann::json::parse(text, nullptr, false);
    std::optional<system_clock::time_point> date;
    if (json.is_object() && json.contains("time")) date = StoredTime<seconds>(json["time"]);
    if (!date || !json.contains("choice")) {
        Engine::Log::Warning("consent: " + name + " is damaged; consent will be asked again");
        return std::nullopt;
    }
    StoredConsent c;
    // A choice that is not a string becomes empty text and, like an unknown word, ends as None: no
    // answer is returned, but without the damage warning.
    const std::string choice = json["choice"].is_string() ? json["choice"].get<std::string>() : "";
    c.choice = choice == "consent"   ? ConsentChoice::Consented
               : choice == "decline" ? ConsentChoice::Declined
                                     : ConsentChoice::None;
    if (c.choice == ConsentChoice::None) return std::nullopt;
    c.date = *date;
    return c;
}

std::string FormatStoredConsent(const StoredConsent& consent) {
    const int64_t secs = duration_cast<seconds>(consent.date.time_since_epoch()).count();
    // The date is for people reading the file; the time (seconds since 1970) is what counts.
    nlohmann::json json{{"choice", ChoiceKey(consent.choice)}, {"time", secs}};
    const year_month_day ymd{floor<days>(consent.date)};
    std::ostringstream date;
    date << static_cast<int>(ymd.year()) << '-' << (unsigned(ymd.month()) < 10 ? "0" : "")
         << unsigned(ymd.month()) << '-' << (unsigned(ymd.day()) < 10 ? "0" : "")
         << unsigned(ymd.day());
    json["date"] = date.str();
    return json.dump(2) + "\n";
}

bool WriteStoredConsent(const std::filesystem::path& file, const StoredConsent& consent) {
    if (file.empty()) return true;  // nowhere to keep it: kept in memory for the run
    std::error_code ec;
    // An error here is ignored because the write below decides the result.
    std::filesystem::create_directories(file.parent_path(), ec);
    return Engine::ReplaceFileAtomically(file, FormatStoredConsent(consent)).empty();
}

SandboxConsent::SandboxConsent(SandboxHub& hub) : hub_(hub) {
    const ConsentBehaviour& c = hub.config.consent;
    if (c.stored == "none") {
        std::error_code ec;
        if (!File().empty()) std::filesystem::remove(File(), ec);
    } else if (c.stored == "consent" || c.stored == "decline") {
        // Seconds in an average month, enough for a scenario's "given N months ago".
        const auto ago =
            duration_cast<system_clock::duration>(duration<double>(c.storedMonthsAgo * 2629746.0));
        // With 14 months configured the answer is dated 36,816,444 seconds back, about 426 days.
        // That is past the 13 calendar months, so it loads but counts as lapsed.
        StoredConsent s{c.stored == "consent" ? ConsentChoice::Consented : ConsentChoice::Declined,
                        hub.Now() - ago};
        WriteStoredConsent(File(), s);
    }
    // Read only after the configured start state has been applied to the file, so a seeded answer
    // takes the same path as one saved by an earlier run.
    stored_ = ReadStoredConsent(File());
}

bool SandboxConsent::Required() const {
    return hub_.config.consent.region != ConsentRegion::Other;
}

bool SandboxConsent::StoredValid() const {
    // The end is exclusive: an answer given on 31 January 2024 at 10:00 no longer counts from 28
    // February 2025 at 10:00.
    return stored_ && hub_.Now() < AddMonths(stored_->date, kConsentLifetimeMonths);
}

void SandboxConsent::RequestInfoUpdate(const ConsentRequestParameters& parameters,
                                       ConsentCallback onComplete) {
    (void)parameters;
    // Reachability is sampled when the request is made, so a change during the delay does not
    // alter the outcome. An offline result leaves the status and the updated flag as they were.
    const bool online = hub_.Online();
    hub_.worker.After(hub_.config.consent.updateDelay, [this, online, onComplete] {
        std::optional<ServiceError> error;
        {
            std::lock_guard lock(mutex_);
            if (!online) {
                error = Error(ConsentErrorCode::NetworkError,
                              "Could not update the consent information: no internet "
                              "connection.");
            } else {
                updated_ = true;
                if (!Required())
                    status_ = ConsentStatus::NotRequired;
                else if (StoredValid())
                    status_ = ConsentStatus::Obtained;
                else
                    status_ = ConsentStatus::Required;
            }
        }
        // Called after the lock is released: the mutex is not recursive, and the callback may well
        // ask for the status or the form.
        if (onComplete) onComplete(error);
    });
}

bool SandboxConsent::CanRequestAds() const {
    std::lock_guard lock(mutex_);
    // Obtained means answered, so a decline passes too. Before the first update an unexpired
    // answer from an earlier run is enough. After it the status decides, and an answer that lapses
    // during the run is noticed only at the next update.
    if (updated_)
        return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
    return StoredValid();
}

ConsentStatus SandboxConsent::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

ConsentChoice SandboxConsent::Choice() const {
    std::lock_guard lock(mutex_);
    return StoredValid() ? stored_->choice : ConsentChoice::None;
}

bool SandboxConsent::PrivacyOptionsRequired() const {
    return Required();
}

void SandboxConsent::LoadAndShowFormIfRequired(ConsentCallback onDismissed) {
    std::optional<ServiceError> error;
    bool show = false;
    {
        std::lock_guard lock(mutex_);
        if (!updated_)
            error = Error(ConsentErrorCode::InvalidOperation,
                          "The consent information has not been updated.");
        else if (formUp_)
            error = Error(ConsentErrorCode::InvalidOperation, "A consent form is already up.");
        else
            show = status_ == ConsentStatus::Required;
    }
    // ShowForm takes the mutex itself, so it must be called outside the block above. When no form
    // is required the callback gets no error, just as after a form was closed.
    if (show) {
        ShowForm(false, std::move(onDismissed));
        return;
    }
    hub_.worker.After(0, [onDismissed, error] {
        if (onDismissed) onDismissed(error);
    });
}

// Opens whatever the status is, so an answer already given can be changed.
void SandboxConsent::ShowPrivacyOptionsForm(ConsentCallback onDismissed) {
    std::optional<ServiceError> error;
    {
        std::lock_guard lock(mutex_);
        if (formUp_)
            error = Error(ConsentErrorCode::InvalidOperation, "A consent form is already up.");
    }
    if (!error) {
        ShowForm(true, std::move(onDismissed));
        return;
    }
    hub_.worker.After(0, [onDismissed, error] {
        if (onDismissed) onDismissed(error);
    });
}

void SandboxConsent::ShowForm(bool privacyOptions, ConsentCallback onDismissed) {
    {
        std::lock_guard lock(mutex_);
        // Set before the form is posted, so a second request made before the next frame is already
        // refused.
        formUp_ = true;
    }
    hub_.PostToMain([this, privacyOptions, onDismissed] {
        auto answered = [this, onDismissed](ConsentChoice choice) {
            // The answer is recorded before the callback is queued, so the caller sees the new
            // status and choice.
            Answer(choice);
            hub_.worker.After(0, [onDismissed] {
                if (onDismissed) onDismissed(std::nullopt);
            });
        };
        // With no screens the form counts as dismissed, which clears the flag and still completes
        // the caller's request.
        if (hub_.screens)
            hub_.screens->OpenConsentForm(privacyOptions, answered);
        else
            answered(ConsentChoice::None);
    });
}

void SandboxConsent::Answer(ConsentChoice choice) {
    std::lock_guard lock(mutex_);
    // Cleared for a dismissal too, or no further form could open.
    formUp_ = false;
    if (choice == ConsentChoice::None) return;  // dismissed: nothing changes
    StoredConsent s{choice, hub_.Now()};
    // A failed write only costs persistence: the answer still holds in memory for this run.
    if (!WriteStoredConsent(File(), s))
        Engine::Log::Warning("consent: could not store the answer in " + File().string());
    stored_ = s;
    // Before an update the status stays as it is, and CanRequestAds relies on the stored answer
    // instead.
    if (updated_) status_ = ConsentStatus::Obtained;
}

void SandboxConsent::Reset() {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    if (!File().empty()) std::filesystem::remove(File(), ec);
    stored_.reset();
    // Back to the state before any update: the required form is refused until RequestInfoUpdate
    // succeeds again. The form flag is left alone, since a form may still be up.
    status_ = ConsentStatus::Unknown;
    updated_ = false;
}

}  // namespace Services
