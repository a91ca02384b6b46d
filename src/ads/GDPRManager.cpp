/*
 * Runs a consent pass as a chain of library calls whose answers come back through OnMain. ShowGDPR
 * and ShowPolicy both stop game time, set asking_ and hand over OnCompleteFunction, which undoes
 * the two. Each branch of the chain must therefore call its completion once, or the game would
 * stay frozen. A pass can end several times in a session, so the networks' Init must bear being
 * called again.
 */
#include "ads/GDPRManager.h"

#include "ads/AdReport.h"
#include "ads/AdsManager.h"
#include "ads/MainThread.h"
#include "platform/core/Log.h"
#include "services/Registry.h"

namespace TrevikAds {
namespace {

Services::ConsentService& Library() {
    return Services::Registry::Get().Consent();
}

std::optional<std::string> MessageOf(const std::optional<Services::ServiceError>& error) {
    if (!error) return std::nullopt;
    return error->message;
}

// The library answers on the services' worker thread; `then` runs on the main thread.
Services::ConsentCallback OnMain(
    GDPRManager& self, std::function<void(GDPRManager&, std::optional<std::string>)> then) {
    // The queue and the Ref are taken on the caller's thread, before the library answers. The
    // worker only copies the message out of the error, whose reference need not outlive the call,
    // and posts it.
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<GDPRManager> ref(&self);
    return [queue, ref, then](const std::optional<Services::ServiceError>& error) {
        std::optional<std::string> message = MessageOf(error);
        PostToMain<GDPRManager>(queue, ref, [then, message](GDPRManager& g) { then(g, message); });
    };
}

}  // namespace

GDPRManager* GDPRManager::Instance() {
    if (GDPRManager* live = instance_.Get()) return live;
    if (!Engine::Runtime::HasCurrent()) return nullptr;
    instance_ = Engine::Runtime::Current().FindObjectOfType<GDPRManager>();
    return instance_.Get();
}

void GDPRManager::Awake() {
    if (!instance_.Get()) instance_ = this;
}

bool GDPRManager::CanRequestAds() const {
    return Library().CanRequestAds();
}

void GDPRManager::ShowGDPR() {
    Engine::Time::SetTimeScale(0);
    asking_ = true;
    GatherConsent([this](std::optional<std::string> error) { OnCompleteFunction(error); });
}

void GDPRManager::GatherConsent(Completion onComplete) {
    Services::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.debugGeography = Services::DebugGeography::Disabled;
    ReportAd("consent", "-", "requested");
    Library().RequestInfoUpdate(
        parameters, OnMain(*this, [onComplete](GDPRManager& g, std::optional<std::string> error) {
            // The error goes straight to the completion and no form is tried.
            if (error) {
                onComplete(error);
                return;
            }
            // Consent is already settled, so the pass ends without loading a form.
            if (g.CanRequestAds()) {
                onComplete(std::nullopt);
                return;
            }
            // The form answers through the library as well, so its callback needs its own trip
            // through OnMain.
            Library().LoadAndShowFormIfRequired(
                OnMain(g, [onComplete](GDPRManager&, std::optional<std::string> formError) {
                    onComplete(formError);
                }));
        }));
}

void GDPRManager::ShowPolicy() {
    Engine::Time::SetTimeScale(0);
    asking_ = true;
    ShowPrivacyOptionsForm([this](std::optional<std::string> error) { OnCompleteFunction(error); });
}

void GDPRManager::ShowPrivacyOptionsForm(Completion onComplete) {
    ReportAd("consent", "-", "requested");
    Library().ShowPrivacyOptionsForm(OnMain(
        *this,
        [onComplete](GDPRManager&, std::optional<std::string> error) { onComplete(error); }));
}

void GDPRManager::OnCompleteFunction(std::optional<std::string> errorMessage) {
    // The error is not shown to the player; the log keeps it for whoever looks.
    if (errorMessage) Engine::Log::Info("Consent: " + *errorMessage);
    // Resuming comes before the early returns below, so a refusal or an absent orchestrator cannot
    // leave the game at time scale 0.
    asking_ = false;
    Engine::Time::SetTimeScale(1);
    const bool allowed = CanRequestAds();
    ReportAd("consent", "-", allowed ? "allowed" : "refused");
    if (!allowed) return;
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        Engine::Log::Error("Consent: no ads orchestrator to initialise the networks");
        return;
    }
    ads->Init();
}

void GDPRManager::ResetConsentInformation() {
    Library().Reset();
}

}  // namespace TrevikAds
