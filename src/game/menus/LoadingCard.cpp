/*
 * Shows a card while scenes load and fades it out afterwards. One copy is made at startup and kept
 * across loads; its Awake subscribes it to the runtime's load events. Those events drive two
 * flags: loading_ from a start to its end, then leaving_ while the card waits out its minimum time
 * and fades. Update does the waiting, fading and dot animation in real time.
 */
#include "game/menus/LoadingCard.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/dialogue/LocalizedText.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace Dusklore {
namespace {

constexpr double kPulsesPerSecond = 1.2;
// At 1.2 pulses a second this is about 0.18 seconds.
constexpr double kDotLag = 0.22;  // of a pulse, between one dot and the next
constexpr float kDimmest = 0.2f;

}  // namespace

void LoadingCard::OnRuntimeInitialized(Engine::Runtime& runtime) {
    Engine::SceneObject* made = runtime.Instantiate(TemplatePath);
    if (!made) {
        Engine::Log::Error(std::string("the template \"") + TemplatePath +
                           "\" is missing from the packaged resources");
        return;
    }
    runtime.KeepAcrossLoads(*made);
}

// Gives the chapter number, or 0 for a scene that is not a numbered chapter: "GameScene3" gives 3,
// while "GameScene0" and "GameScene12" give 0.
int LoadingCard::ChapterOf(const std::string& scene) {
    static constexpr std::string_view prefix = "GameScene";
    if (scene.size() != prefix.size() + 1 || scene.rfind(prefix, 0) != 0) return 0;
    const char digit = scene.back();
    return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

void LoadingCard::Awake() {
    if (dots) {
        for (Engine::Image* image : dots->GetComponentsInChildren<Engine::Image>(true))
            dotImages_.push_back(image);
    }
    Engine::Runtime& runtime = Engine::Runtime::Current();
    // The listeners hold a Ref instead of a bare pointer, so an event arriving after the card is
    // gone does nothing.
    Engine::Ref<LoadingCard> self(this);
    runtime.sceneLoadStarted.push_back([self](const std::string& scene) {
        if (LoadingCard* c = self.Get()) c->LoadStarted(scene);
    });
    runtime.sceneLoaded.push_back([self](const std::string&) {
        if (LoadingCard* c = self.Get()) c->LoadEnded();
    });
    // The failure notice says what happened; the card would only stand in front of it.
    runtime.sceneLoadFailed.push_back([self](const std::string&, const std::string&) {
        if (LoadingCard* c = self.Get()) c->Hide();
    });
    Hide();
}

void LoadingCard::LoadStarted(const std::string& scene) {
    loading_ = true;
    // A load that starts during the fade of the previous one cancels it, and the alpha goes back
    // to full below.
    leaving_ = false;
    shownAt_ = Engine::Time::RealTime();
    if (chapter) {
        const int number = ChapterOf(scene);
        chapter->Owner().SetActive(number > 0);
        if (number > 0) chapter->SetKey(ChapterKey, {{"number", std::to_string(number)}});
    }
    if (group) group->alpha = 1;
    if (card) card->SetActive(true);
    Pulse(shownAt_);
}

void LoadingCard::LoadEnded() {
    // Ignores an end with no start pending, for instance after Hide has cleared the flag.
    if (!loading_) return;
    loading_ = false;
    // The first scene is built before any frame is drawn: nobody saw a card to take away.
    if (Engine::Time::FrameCount() == 0) {
        Hide();
        return;
    }
    leaving_ = true;
    // With a minimum of 1 second, a load of 0.3 seconds starts fading 1 second after the card
    // appeared; one of 3 seconds starts at once.
    leaveAt_ = std::max(Engine::Time::RealTime(), shownAt_ + shownAtLeast);
}

void LoadingCard::Hide() {
    loading_ = leaving_ = false;
    if (card) card->SetActive(false);
}

bool LoadingCard::Showing() const {
    return card && card->ActiveSelf();
}

float LoadingCard::Alpha() const {
    return Showing() && group ? group->alpha : 0.0f;
}

void LoadingCard::Update() {
    if (!Showing()) return;
    const double now = Engine::Time::RealTime();
    Pulse(now);
    if (!leaving_ || now < leaveAt_) return;
    // With a fade of 0.5 seconds, 0.2 seconds in gives 0.4, so alpha 0.6. A fade of zero hides at
    // once and avoids the division.
    const double faded = fadeSeconds > 0 ? (now - leaveAt_) / fadeSeconds : 1.0;
    if (faded >= 1) {
        Hide();
        return;
    }
    if (group) group->alpha = static_cast<float>(1 - faded);
}

void LoadingCard::Pulse(double now) {
    for (size_t i = 0; i < dotImages_.size(); ++i) {
        // Each dot runs a little behind the one before. Subtracting the floor wraps the phase into
        // 0 to 1, negatives too: at time 0 the second dot has -0.22, which becomes 0.78, a glow of
        // about 0.59 and an opacity of about 0.67.
        double phase = now * kPulsesPerSecond - static_cast<double>(i) * kDotLag;
        phase -= std::floor(phase);
        const float glow = static_cast<float>(0.5 + 0.5 * std::cos(phase * 2 * std::numbers::pi));
        dotImages_[i]->color.w = kDimmest + (1 - kDimmest) * glow;
    }
}

}  // namespace Dusklore
