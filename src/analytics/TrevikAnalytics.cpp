/*
 * Turns free text into event names and hands each name to the analytics service, the log and the
 * `eventLogged` listeners, in that order. At start it stores a raised session count, reports it as
 * the first event, and then asks for the dependency check that leads to the messaging
 * subscriptions. Events do not wait for that check's answer.
 */
#include "analytics/TrevikAnalytics.h"

#include "platform/core/Log.h"
#include "services/Registry.h"

TrevikAnalytics* TrevikAnalytics::Instance() {
    if (TrevikAnalytics* live = _Instance.Get()) return live;
    if (!Engine::Runtime::HasCurrent()) return nullptr;
    // The result is stored even when nothing was found, so the next call searches again.
    _Instance = Engine::Runtime::Current().FindObjectOfType<TrevikAnalytics>();
    return _Instance.Get();
}

void TrevikAnalytics::Awake() {
    if (!_Instance.Get()) _Instance = this;
}

void TrevikAnalytics::Start() {
    const int n = Engine::Settings::GetInt("Session", 0) + 1;
    Engine::Settings::SetInt("Session", n);
    // Gives names such as "Session_3": Filter strips digits at the front only.
    LogEvent("Session " + std::to_string(Engine::Settings::GetInt("Session", 0)));
    InitCrashlytics();
}

std::string TrevikAnalytics::Filter(const std::string& str) {
    size_t first = 0;
    // "2. Night 3!" loses "2. " here and ends as "Night_3_". Text made up of only digits, dots and
    // spaces leaves an empty name.
    while (first < str.size() &&
           (str[first] == '.' || str[first] == ' ' || (str[first] >= '0' && str[first] <= '9')))
        ++first;
    std::string name = str.substr(first);
    // Spaces are replaced one by one before runs are merged, so "a  b" becomes "a__b" while "a--b"
    // becomes "a_b".
    for (char& c : name)
        if (c == ' ') c = '_';
    // Every maximal run of characters other than ASCII letters, digits and "_" becomes one
    // "_" (the pattern [^a-zA-Z0-9_]+). Byte-wise: the bytes of a character outside ASCII all
    // fall into the same run, so the result is the same as character by character.
    std::string out;
    out.reserve(name.size());
    bool inRun = false;
    for (char c : name) {
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (kept) {
            out += c;
        } else if (!inRun) {
            out += '_';
        }
        inRun = !kept;
    }
    return out;
}

void TrevikAnalytics::LogEvent(const std::string& str) {
    const std::string name = Filter(str);
    Services::Registry::Get().Analytics().LogEvent(name);
    Engine::Log::Info(name);
    eventLogged.Invoke(name);
}

void TrevikAnalytics::CrashlyticsEvent(const std::string& str) {
    const std::string name = Filter(str);
    // The crash log gets the text as passed; the filtered name goes to the game's log.
    Services::Registry::Get().Crashes().Log(str);
    Engine::Log::Info(name);
}

void TrevikAnalytics::InitCrashlytics() {
    Services::Registry& services = Services::Registry::Get();
    // The continuation runs on the services' worker thread: it only logs and subscribes.
    services.App().CheckAndFixDependencies([&services](Services::DependencyStatus status) {
        if (status != Services::DependencyStatus::Available) {
            Engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                               Services::DependencyStatusName(status));
            return;
        }
        (void)services.App().DefaultAppName();
        // Both handlers are static, so the subscriptions hold no pointer to this component.
        services.Messaging().SubscribeTokenReceived(&TrevikAnalytics::OnTokenReceived);
        services.Messaging().SubscribeMessageReceived(&TrevikAnalytics::OnMessageReceived);
    });
    services.App().SetLogLevel(Services::ServiceLogLevel::Debug);
}

void TrevikAnalytics::OnTokenReceived(const std::string&) {
    Engine::Log::Info("Received Registration Token");
}

void TrevikAnalytics::OnMessageReceived(const Services::Message& message) {
    Engine::Log::Info("Received a new message from: " + message.from);
}

void RegisterAnalyticsTypes(Engine::Registry& registry) {
    registry.Component<TrevikAnalytics>("TrevikAnalytics");
}
