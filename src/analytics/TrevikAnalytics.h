#pragma once
// The single entry point through which the game and the ads framework report analytics
// events. It turns any text into a valid event name (Filter), counts the starts of the
// analytics object ("Session"), brings up the analytics, crash-reporting and messaging
// services at start, and logs what messaging delivers. No event carries parameters.
//
// The game's screens call it only through their guarded `Analytics` wrappers, so that an
// absent facade is one log line; the ads framework calls `LogEvent` on `Instance()`.
// `LogEvent` and `Filter` run on the main thread. The services' dependency check answers on
// their worker thread; what runs there only logs and subscribes the messaging handlers, which
// only log (the registration token itself is never written anywhere).

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Runtime.h"

namespace Services {
struct Message;
}

class TrevikAnalytics : public Engine::Component {
public:
    // The registered facade, else the first active one in the loaded scenes (kept), else none.
    static TrevikAnalytics* Instance();

    void Awake() override;
    void Start() override;

    // Virtual so that tests of the game's wrappers can stand a recording facade in.
    virtual void LogEvent(const std::string& str);
    static std::string Filter(const std::string& str);
    void CrashlyticsEvent(const std::string& str);
    void InitCrashlytics();
    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const Services::Message& message);

    // Every event name sent, after Filter (the autoplay prints these). Main thread.
    static inline Engine::Event<const std::string&> eventLogged;

private:
    static inline Engine::Ref<TrevikAnalytics> _Instance;
};

void RegisterAnalyticsTypes(Engine::Registry& registry);
