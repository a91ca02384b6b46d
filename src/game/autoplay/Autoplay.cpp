#include "game/autoplay/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>

#include "ads/AdReport.h"
#include "analytics/TrevikAnalytics.h"
#include "game/autoplay/AutoplayRoute.h"
#include "game/autoplay/AutoplaySpace.h"
#include "game/chapters/GameManager.h"
#include "game/dialogue/DialogueSystem.h"
#include "game/player/CameraManager.h"
#include "game/player/GameControlManager.h"
#include "game/player/GameControllerModeManager.h"
#include "game/player/GameHints.h"
#include "game/player/PlayerInteract.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/world/InteractObject.h"
#include "game/world/Note.h"
#include "game/world/Spell.h"
#include "game/world/TriggerCol.h"
#include "game/world/TriggerColLook.h"
#include "game/world/TriggerOnLook.h"
#include "notifications/ReminderKit.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/Registry.h"

namespace Dusklore {

using AutoplaySpace::Related;
using Engine::KeyCode;
using Engine::Vec3;

namespace {

constexpr float kLookGain = 0.2f;      // share of the remaining turn asked for in one frame
constexpr float kMaxLookAxis = 0.75f;  // the pad's full look deflection
constexpr float kPitchLimit = 80;      // a little inside the body's own clamp
constexpr float kWalkCone = 25;        // degrees off the target at which walking starts
constexpr float kProbeDistance = 0.6f;
constexpr float kProbeHeight = 0.35f;
constexpr double kTargetPatience = 40;  // seconds on one target before it is set aside
constexpr double kStuckCheck = 1.0;
constexpr float kStuckDistance = 0.1f;
constexpr double kPlayedOutSeconds = 2;
constexpr int kSteadyFrames = 3;
constexpr double kPressCheck = 1.5;
constexpr int kMaxTries = 4;
constexpr float kAimedDegrees = 3;
constexpr float kTurnArrive = 0.35f;  // metres from a turning point of a way that count as there
constexpr double kReplanEvery = 1.0;
constexpr double kReplanAfterNoWay = 3.0;
constexpr double kHiddenPatience = 0.75;  // seconds aimed at a thing the view's ray misses
constexpr float kInteractStop = 1.2f;
constexpr float kVantageArrive = 0.25f;
constexpr int kMostPadSteps = 20;  // d-pad presses toward one menu button before giving up

float Degrees(float radians) {
    return radians * 57.29578f;
}

// Brings an angle into -180 to 180 so that a turn takes the short way: wanting 170 while facing
// -170 gives 340, which becomes -20.
float WrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// Height is left out, so a target on another level counts as reached once the body stands above or
// below it.
float Horizontal(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

constexpr int64_t kModeFinger = 7;
constexpr int64_t kHintFinger = 8;

// Where a collider's volume is centred in the world, and its half extents (boxes only;
// other shapes read as a small volume about their centre).
Vec3 ColliderCenter(const Engine::SceneObject& object) {
    if (auto* c = object.GetComponent<Engine::Collider>())
        return object.GetTransform().TransformPoint(c->center);
    return object.GetTransform().Position();
}

Vec3 HalfExtents(const Engine::SceneObject& object) {
    if (auto* box = object.GetComponent<Engine::BoxCollider>()) {
        const Vec3 s = object.GetTransform().LossyScale();
        return {std::fabs(box->size.x * s.x) / 2, std::fabs(box->size.y * s.y) / 2,
                std::fabs(box->size.z * s.z) / 2};
    }
    return {0.25f, 0.25f, 0.25f};
}

bool ArgIs(const Engine::MethodArg& arg, int value) {
    if (auto* i = std::get_if<int>(&arg)) return *i == value;
    if (auto* f = std::get_if<float>(&arg)) return static_cast<int>(*f) == value;
    return false;
}

bool IsTriggerVolume(const Engine::SceneObject& object) {
    if (!object.GetComponent<TriggerCol>() && !object.GetComponent<TriggerColLook>()) return false;
    auto* c = object.GetComponent<Engine::Collider>();
    return c && c->isTrigger && c->IsActiveAndEnabled();
}

}  // namespace

Autoplay::Autoplay(Engine::Runtime& runtime, AutoplayOptions options, std::ostream* out)
    : runtime_(runtime),
      options_(std::move(options)),
      out_(out),
      stall_(options_.stallSeconds),
      input_(options_.devices),
      rng_(options_.seed * 0x9E3779B97F4A7C15ull + 1) {
    std::weak_ptr<bool> alive = alive_;
    runtime_.sceneLoadStarted.push_back([this, alive](const std::string& name) {
        if (alive.expired()) return;
        Record(AutoplayRecords::Scene(name));
        scene_ = name;
        target_ = {};
        done_.clear();
        skipped_.clear();
        waypoint_ = 0;
        hintId_ = -1;
        if (!options_.until.empty() ? name == options_.until : chapterSeen_ && name == "MainMenu")
            End("");
        if (name.rfind("GameScene", 0) == 0) chapterSeen_ = true;
    });
    unhook_.push_back([this] {
        // The runtime's observers have no ids; this one goes quiet through `alive_`.
        alive_.reset();
    });

    auto lineId = DialogueSystem::lineShown.AddListener(
        [this](int id, const std::string& label, const std::string& text) {
            Record(AutoplayRecords::Line(id, label, text));
        });
    unhook_.push_back([lineId] { DialogueSystem::lineShown.RemoveListener(lineId); });
    auto noteId = Note::lineShown.AddListener([this](int id, const std::string& text) {
        Record(AutoplayRecords::Line(id, "NOTE", text));
    });
    unhook_.push_back([noteId] { Note::lineShown.RemoveListener(noteId); });
    auto spellId = Spell::lineShown.AddListener([this](int id, const std::string& text) {
        Record(AutoplayRecords::Line(id, "SPELL", text));
    });
    unhook_.push_back([spellId] { Spell::lineShown.RemoveListener(spellId); });
    auto eventId = GameManager::StoryEvent.AddListener([this](std::string script, int index) {
        Record(AutoplayRecords::Event(script, index));
        ++eventsSeen_;
        hintId_ = -1;
        skipped_.clear();
        target_ = {};
    });
    unhook_.push_back([eventId] { GameManager::StoryEvent.RemoveListener(eventId); });
    auto hintId = GameHintManager::hintSet.AddListener([this](int id, const std::string& text) {
        Record(AutoplayRecords::Hint(id, text));
        hintId_ = id;
        skipped_.clear();
        // Now and then a player asks to be shown the way, a few seconds into a new hint.
        hintAskAt_ = Chance() < 0.5f ? Now() + Between(1.0f, 6.0f) : -1;
    });
    unhook_.push_back([hintId] { GameHintManager::hintSet.RemoveListener(hintId); });
    auto adId = TrevikAds::adOutcome.AddListener(
        [this](const std::string& kind, const std::string& network, const std::string& result) {
            Record(AutoplayRecords::Ad(kind, network, result));
        });
    unhook_.push_back([adId] { TrevikAds::adOutcome.RemoveListener(adId); });
    auto analyticsId = TrevikAnalytics::eventLogged.AddListener(
        [this](const std::string& name) { Record(AutoplayRecords::Analytics(name)); });
    unhook_.push_back([analyticsId] { TrevikAnalytics::eventLogged.RemoveListener(analyticsId); });
    auto scheduledId = ReminderKit::scheduled.AddListener(
        [this](std::string, std::string) { Record(AutoplayRecords::Notification("scheduled")); });
    auto cancelledId = ReminderKit::cancelled.AddListener(
        [this] { Record(AutoplayRecords::Notification("cancelled")); });
    unhook_.push_back([scheduledId, cancelledId] {
        ReminderKit::scheduled.RemoveListener(scheduledId);
        ReminderKit::cancelled.RemoveListener(cancelledId);
    });
    if (Services::Registry* services = Services::Registry::Find(runtime_)) {
        auto popupId = services->Popups().AddAnswerObserver(
            [this](const std::string& object, const std::string& answer) {
                Record(AutoplayRecords::Popup(object, answer));
            });
        unhook_.push_back(
            [services, popupId] { services->Popups().RemoveAnswerObserver(popupId); });
    }
}

// The events are static and outlive the bot, so its listeners have to come off before the bot is
// gone.
Autoplay::~Autoplay() {
    for (auto& unhook : unhook_) unhook();
}

double Autoplay::Now() const {
    // The bot's plans stand still while an ad or the consent form has the screen, as a
    // player's would: its patience with a target is not spent looking at an ad.
    const double real = Engine::Time::RealTime();
    return real - screenTime_ - (screenSince_ >= 0 ? real - screenSince_ : 0);
}

void Autoplay::Record(const std::string& record) {
    if (finished_) return;
    records_.push_back(record);
    // Ads, analytics and popups follow from any press (a hint asked for, a filter tried); only the
    // story's own records show that a use was taken.
    const bool story = record.rfind("ad ", 0) != 0 && record.rfind("analytics ", 0) != 0 &&
                       record.rfind("popup ", 0) != 0 && record.rfind("notification ", 0) != 0;
    if (story) ++storyRecords_;
    if (out_) *out_ << record << '\n' << std::flush;
    // The banner refresh and the ad countdown go on whatever the story does: only the story
    // itself shows that the run is getting anywhere.
    if (story) stall_.Progress(Engine::Time::GameTime());
}

void Autoplay::Trace(const std::string& what) {
    if (!options_.trace) return;
    *options_.trace << "autoplay " << Engine::Time::FrameCount() << ": " << what << '\n';
}

// The first call wins, so a later failure cannot overwrite a success; an empty string means the
// run went well. It only sets members, which lets callbacks call it in the middle of a frame, and
// Run sees the flag after that frame.
void Autoplay::End(const std::string& failure) {
    if (finished_) return;
    finished_ = true;
    failure_ = failure;
}

void Autoplay::WriteClosing() {
    if (closingWritten_) return;
    closingWritten_ = true;
    const std::string closing =
        Succeeded() ? AutoplayRecords::Done(Engine::Time::FrameCount(), Engine::Time::GameTime())
                    : AutoplayRecords::Failed(failure_);
    records_.push_back(closing);
    if (out_) *out_ << closing << '\n' << std::flush;
}

int Autoplay::Run(Engine::HeadlessBackend& backend, int maxFrames) {
    backend.beforeFrame = [this](Engine::Runtime&, uint64_t) { BeforeFrame(); };
    stall_.Progress(Engine::Time::GameTime());
    int frames = 0;
    while (!finished_) {
        if (runtime_.QuitRequested()) {
            End("the game quit in scene " + scene_ + " before the run was over");
            break;
        }
        if (maxFrames >= 0 && frames >= maxFrames) {
            End("the budget of " + std::to_string(maxFrames) + " frames ran out in scene " +
                scene_);
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        frames += backend.Run(runtime_, 1);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (took > slowest_.seconds) slowest_ = {took, Engine::Time::FrameCount(), scene_};
    }
    backend.beforeFrame = nullptr;
    WriteClosing();
    return Succeeded() ? 0 : 1;
}

void Autoplay::BeforeFrame() {
    if (finished_) return;
    if (stall_.Stalled(Engine::Time::GameTime())) {
        End("the story stopped advancing: no new record for " +
            std::to_string(static_cast<int>(stall_.Limit())) + " game seconds in scene " + scene_);
        return;
    }
    auto* script = runtime_.GetSubsystem<Engine::ScriptedInput>();
    if (!script) {
        End("the runtime has no scripted input to play through");
        return;
    }
    if (!HandlePopups(*script) && !HandleAdScreens(*script) && !HandleReaders(*script) &&
        !HandleDialogue(*script) && !HandleMenus(*script))
        HandleFreePlay(*script);
    input_.Flush(*script);
}

// A popup over everything gets its answer first, the one a player gives: "Later" to the
// rating question, "Try Again" to the offline notice (the last button of each), after a
// moment's reading. The pad's B presses that button too.
bool Autoplay::HandlePopups(Engine::ScriptedInput& script) {
    Services::Registry* services = Services::Registry::Find(runtime_);
    if (!services) return false;
    const std::vector<Services::PopupInfo> open = services->Popups().Open();
    const double real = Engine::Time::RealTime();
    if (open.empty() || open.back().buttons.empty()) {
        popupPressAt_ = -1;
        return false;
    }
    const Services::PopupInfo& top = open.back();
    if (popupPressAt_ < 0) popupPressAt_ = real + Between(0.8f, 2.0f);
    if (real < popupPressAt_) return true;
    const Services::PopupButtonInfo& button = top.buttons.back();
    if (input_.HasPointer() && button.rect.width > 0)
        script.Now().Click(button.rect.Center());
    else
        script.Now().Tap(Engine::GamepadButton::East);
    Trace("press " + button.caption + " on the popup " + top.title);
    popupPressAt_ = real + 1.0;  // a popup still up after a press gets another later
    return true;
}

bool Autoplay::HandleAdScreens(Engine::ScriptedInput&) {
    Services::Registry* services = Services::Registry::Find(runtime_);
    if (!services) return false;
    const Services::ScreenInfo screen = services->Screens().Current();
    const double real = Engine::Time::RealTime();
    if (screen.kind != Services::ScreenKind::FullScreenAd &&
        screen.kind != Services::ScreenKind::ConsentForm) {
        if (screenSince_ >= 0) screenTime_ += real - screenSince_;
        screenSince_ = -1;
        adPressAt_ = -1;
        return false;
    }
    if (screenSince_ < 0) screenSince_ = real;
    // The game stands still under a full-screen ad: a dialogue typing on behind one is lost to
    // the player. The pause follows the ad's opening callback, a frame or two after its screen.
    if (screen.kind == Services::ScreenKind::FullScreenAd && real - screenSince_ > 0.5 &&
        Engine::Time::TimeScale() > 0 && Dialoging()) {
        End("a dialogue went on under a full-screen ad (" + screen.title + ") in scene " + scene_);
        return true;
    }
    // A full-screen ad is closed once its close button takes a press (a rewarded ad's after
    // its countdown); the consent form gets the answer this run's player gives.
    std::string wanted = "Close";
    if (screen.kind == Services::ScreenKind::ConsentForm) {
        const std::string& answer = services->Config().consent.headlessAnswer;
        wanted = answer == "decline" ? "Decline" : answer == "dismiss" ? "Dismiss" : "Consent";
    }
    for (const Services::ScreenButton& button : screen.buttons) {
        if (button.name != wanted || !button.enabled) continue;
        if (adPressAt_ < 0) adPressAt_ = real + Between(0.5f, 2.0f);
        if (real >= adPressAt_) {
            // The sandbox screen takes the press as a click on that button would.
            if (services->Screens().Press(wanted)) Trace("press " + wanted + " on " + screen.title);
            adPressAt_ = real + 1.0;  // a screen still up after a press gets another later
        }
    }
    return true;
}

bool Autoplay::HandleReaders(Engine::ScriptedInput& script) {
    bool open = false;
    bool closable = false;
    for (Note* n : runtime_.FindObjectsOfType<Note>()) {
        if (n->Reading()) closable = true;
        if (n->note && n->note->ActiveInHierarchy()) open = true;
    }
    for (Spell* s : runtime_.FindObjectsOfType<Spell>()) {
        if (s->Reading()) closable = true;
        if (s->spell && s->spell->ActiveInHierarchy()) open = true;
    }
    if (!open && !closable) return false;
    if (!closable) return true;  // the guard after opening
    if (pressAt_ < 0) pressAt_ = Now() + Between(0.4f, 2.0f);
    if (Now() >= pressAt_) {
        if (input_.Devices() == AutoplayDevices::Gamepad)
            script.Now().Tap(Engine::GamepadButton::East);
        else
            script.Now().Tap(Chance() < 0.6f ? KeyCode::Space : KeyCode::Return);
        pressAt_ = -1;
    }
    return true;
}

bool Autoplay::Dialoging() {
    for (DialogueSystem* d : runtime_.FindObjectsOfType<DialogueSystem>())
        if (d->IsDialoging()) return true;
    return false;
}

bool Autoplay::HandleDialogue(Engine::ScriptedInput& script) {
    if (!Dialoging()) {
        pressAt_ = -1;
        return false;
    }
    // Some presses come while the line is still typing, some after it stands whole.
    if (pressAt_ < 0)
        pressAt_ = Now() + (Chance() < 0.4f ? Between(0.1f, 0.8f) : Between(1.5f, 3.5f));
    if (Now() < pressAt_) return true;
    pressAt_ = -1;
    const float pick = Chance();
    GameControlManager* hud = GameControlManager::Instance();
    PlayerManager* player = PlayerManager::Instance();
    PlayerInteract* interact = player ? player->interact.Get() : nullptr;
    InteractObject* selected = interact ? interact->SelectingObject() : nullptr;
    // The pointer also uses what the view rests on, so it is only pressed when that is nothing.
    const bool pointerSafe = !(selected && selected->interactable);
    Engine::RectTransform* next = hud && hud->NextBtn && hud->NextBtn->ActiveInHierarchy()
                                      ? hud->NextBtn->GetComponent<Engine::RectTransform>()
                                      : nullptr;
    Trace("advances the dialogue");
    const bool clickable = next && pointerSafe;
    const Engine::Vec2 nextAt = clickable ? Engine::ScreenCenterOf(*next) : Engine::Vec2{0, 0};
    input_.Advance(script, pick, clickable ? &nextAt : nullptr);
    return true;
}

bool Autoplay::HandleMenus(Engine::ScriptedInput& script) {
    GameControlManager* hud = GameControlManager::Instance();
    const int mode = options_.mode == "third" ? 1 : 0;
    const bool padDetours = !input_.HasPointer();
    // Higher wins: what the way into the story needs, in the order a player takes it.
    Engine::Button* best = nullptr;
    std::string bestMethod;
    int bestRank = 0;
    for (Engine::Button* b : runtime_.FindObjectsOfType<Engine::Button>()) {
        if (!b->interactable || !b->Owner().ActiveInHierarchy()) continue;
        if (hud && Related(&b->Owner(), &hud->Owner())) continue;
        for (const Engine::AuthoredListener& l : b->onClick.authored) {
            if (!l.enabled || !l.method) continue;
            const std::string& m = l.method->name;
            int rank = 0;
            if (m == "Resume") rank = 5;
            if (m == "Continue") rank = 4;
            if (m == "Play") rank = 3;
            if (m == "SelectMode" && ArgIs(l.arg, mode)) rank = 2;
            if (m == "Skip") rank = 1;
            // With the pad alone the bot looks into the options once on its way (and leaves
            // them with B), so the run goes through every menu a pad player meets.
            if (padDetours && m == "Options" && !optionsVisited_) rank = 6;
            if (padDetours && m == "Back" && optionsVisited_) rank = 6;
            if (rank > bestRank) {
                bestRank = rank;
                best = b;
                bestMethod = m;
            }
        }
    }
    if (!best) {
        menuClickAt_ = -1;
        return false;
    }
    auto* rect = best->Owner().GetComponent<Engine::RectTransform>();
    if (!rect) return false;
    if (!input_.HasPointer()) {
        if (PressWithPad(script, *best) && bestMethod == "Options") optionsVisited_ = true;
        return true;
    }
    if (menuClickAt_ < 0) menuClickAt_ = Now() + Between(0.5f, 1.5f);
    if (Now() >= menuClickAt_) {
        script.Now().Click(Engine::ScreenCenterOf(*rect));
        // A screen that stays up after a click is given time before the next one.
        menuClickAt_ = Now() + 3.0;
    }
    return true;
}

bool Autoplay::PressWithPad(Engine::ScriptedInput& script, Engine::Button& button) {
    if (menuClickAt_ < 0) menuClickAt_ = Now() + Between(0.5f, 1.5f);
    if (Now() < menuClickAt_) return false;
    // A thumb on the d-pad: a step at a time, each after a look at where the focus went.
    menuClickAt_ = Now() + Between(0.2f, 0.5f);
    const auto tap = [&](Engine::GamepadButton pad, const std::string& what) {
        Trace(what);
        script.Now().Tap(pad);
    };
    const auto pressed = [&] {
        padSteps_ = 0;
        // A screen that stays up after a press is given time before the next one.
        menuClickAt_ = Now() + 3.0;
        return true;
    };
    if (button.IsCancel()) {
        tap(Engine::GamepadButton::East, "leaves " + button.Owner().name + " with B");
        return pressed();
    }
    auto* ui = runtime_.GetSubsystem<Engine::UiSystem>();
    Engine::Component* focused = ui ? ui->Focused() : nullptr;
    if (focused == &button) {
        tap(Engine::GamepadButton::South, "presses " + button.Owner().name + " with A");
        return pressed();
    }
    if (++padSteps_ > kMostPadSteps) {
        End("the pad's focus never reached the menu button " + button.Owner().name);
        return false;
    }
    auto* to = button.Owner().GetComponent<Engine::RectTransform>();
    auto* from = focused ? focused->Owner().GetComponent<Engine::RectTransform>() : nullptr;
    if (!from) {
        tap(Engine::GamepadButton::DPadDown, "wakes the menu's focus");
        return false;
    }
    // The way with the longer distance first: the UI moves the focus to the control straight
    // ahead that way.
    const Engine::Vec2 d = Engine::ScreenCenterOf(*to) - Engine::ScreenCenterOf(*from);
    using Engine::GamepadButton;
    const GamepadButton pad = std::abs(d.y) >= std::abs(d.x)
                                  ? (d.y > 0 ? GamepadButton::DPadUp : GamepadButton::DPadDown)
                                  : (d.x > 0 ? GamepadButton::DPadRight : GamepadButton::DPadLeft);
    tap(pad, "moves the focus from " + focused->Owner().name + " toward " + button.Owner().name);
    return false;
}

bool Autoplay::PauseOnce(Engine::ScriptedInput& script) {
    // A pad player looks into the pause menu once, early in the first chapter played, and
    // goes back to the game through its Resume (HandleMenus presses it with the pad); not
    // while about to ask for a hint, so the ask still comes a few seconds into free play.
    if (input_.HasPointer() || pausedOnce_ || hintAskAt_ >= 0 ||
        !runtime_.FindObjectOfType<GameManager>())
        return false;
    pausedOnce_ = true;
    Trace("pauses with Start");
    script.Now().Tap(Engine::GamepadButton::Start);
    busyUntil_ = Now() + Between(0.5f, 1.0f);
    return true;
}

// Needs a player with movement, which HandleFreePlay checks first. An authored route wins until
// its waypoints are used up. After that the lowest score wins, made of ground distance plus a bias
// for the kind. A result of kind None means there is nothing to go to.
Autoplay::Target Autoplay::ChooseTarget() {
    Target chosen;
    chosen.since = Now();
    PlayerManager* player = PlayerManager::Instance();
    const Vec3 from = player->movement->GetTransform().Position();

    if (auto* route = runtime_.FindObjectOfType<AutoplayRoute>();
        route && waypoint_ < route->waypoints.size()) {
        chosen.kind = TargetKind::Waypoint;
        chosen.point = route->waypoints[waypoint_];
        return chosen;
    }

    bool hasHint = false;
    Vec3 hintPoint{0, 0, 0};
    Engine::Ref<Engine::SceneObject> hintObject;
    if (GameHintManager* hints = GameHintManager::Instance(); hints && hintId_ >= 0) {
        const HintList& list = *hints->m_CurrentHintList;
        if (hintId_ < static_cast<int>(list.size()) && list[hintId_].m_Indicator) {
            hintObject = list[hintId_].m_Indicator;
            hintPoint = hintObject->GetTransform().Position();
            hasHint = !skipped_.count(hintObject.Get());
        }
    }
    auto score = [&](const Vec3& p) {
        float s = Horizontal(from, p);
        // Things within 2.5 of the hint jump ahead: one that is 30 away scores -70 and beats a
        // fresh one 5 away. The biases of 500, 1000 and 2000 outweigh this bonus, so at ordinary
        // distances the order of kinds still holds.
        if (hasHint && glm::length(p - hintPoint) < 2.5f) s -= 100;
        return s;
    };

    // Fresh interactables first, then volumes not yet entered, then (once the story has
    // moved on since) interactables used before.
    float bestScore = 1e9f;
    auto consider = [&](TargetKind kind, Engine::SceneObject& object, float bias) {
        const Vec3 p = ColliderCenter(object);
        const float s = score(p) + bias;
        if (s < bestScore) {
            bestScore = s;
            chosen.kind = kind;
            chosen.object = Engine::Ref<Engine::SceneObject>(&object);
            chosen.point = p;
        }
    };
    for (InteractObject* io : runtime_.FindObjectsOfType<InteractObject>()) {
        if (!io->interactable || !io->IsActiveAndEnabled()) continue;
        Engine::SceneObject& o = io->Owner();
        if (!o.GetComponent<Engine::Collider>() || skipped_.count(&o)) continue;
        const std::string& need = io->RequiredItem();
        // An object that wants empty hands is passed over while something is carried, and one that
        // wants an item until the player has it.
        if (need == InteractObject::kEmptyHands && player->GetItem()) continue;
        if (!need.empty() && need != InteractObject::kEmptyHands && !player->CheckItem(need))
            continue;
        // done_ holds the event count at the time of use, so an object used at count 3 is offered
        // again once the count reaches 4.
        auto used = done_.find(&o);
        if (used == done_.end())
            consider(TargetKind::Interactable, o, 0);
        else if (eventsSeen_ > used->second)
            consider(TargetKind::Interactable, o, 2000);
    }
    auto volume = [&](Engine::Component* c) {
        Engine::SceneObject& o = c->Owner();
        if (done_.count(&o) || skipped_.count(&o) || !IsTriggerVolume(o)) return;
        consider(TargetKind::Trigger, o, 1000);
    };
    for (TriggerCol* t : runtime_.FindObjectsOfType<TriggerCol>()) volume(t);
    for (TriggerColLook* t : runtime_.FindObjectsOfType<TriggerColLook>())
        if (!t->Owner().GetComponent<TriggerCol>()) volume(t);
    // Things that answer being seen: turned to, after what can be used.
    for (TriggerOnLook* look : runtime_.FindObjectsOfType<TriggerOnLook>()) {
        Engine::SceneObject& o = look->Owner();
        // Sights are not entered in done_: one stays eligible until its component switches off or
        // the bot's patience runs out.
        if (look->IsActiveAndEnabled() && !skipped_.count(&o)) consider(TargetKind::Look, o, 500);
    }
    // Goes to the hint itself unless something usable near it scored -50 or less. A fresh object
    // by the hint and 30 away scores -70 and stands; one 60 away scores -40, so the bot walks to
    // the hint first.
    if (hasHint && bestScore > -50) {
        chosen.kind = TargetKind::Hint;
        chosen.object = hintObject;
        chosen.point = hintPoint;
    }
    return chosen;
}

// Casts a short ray. Hits on the player's own colliders and on the thing being approached do not
// count, or the bot would dodge its own target.
bool Autoplay::Blocked(const Vec3& from, const Vec3& direction,
                       const Engine::SceneObject* ignore) const {
    PlayerManager* player = PlayerManager::Instance();
    const Engine::SceneObject* body = player ? &player->movement->Owner() : nullptr;
    for (const Engine::RaycastHit& hit :
         Engine::Physics::RaycastAll(from, direction, kProbeDistance)) {
        if (Related(hit.object, body) || Related(hit.object, ignore)) continue;
        return true;
    }
    return false;
}

// Sets a target aside without marking it done: skipped_ is emptied by the next story event, hint
// or scene. A waypoint has no object to skip, so the index moves on instead.
void Autoplay::Forget(const Target& target) {
    if (target.object) skipped_.insert(target.object.Get());
    if (target.kind == TargetKind::Waypoint) ++waypoint_;
}

float Autoplay::LookDegreesPerUnit() const {
    // Over the shoulder the camera rig turns the view, at its own rate.
    auto* modes = GameControllerModeManager::Instance();
    if (CameraManager* cameras = CameraManager::Instance();
        modes && modes->IsThirdPerson() && cameras && cameras->turnSpeed > 0)
        return cameras->turnSpeed;
    PlayerManager* player = PlayerManager::Instance();
    const float speed = player ? player->movement->mouseSpeed : 0;
    return speed > 0 ? speed : 3.0f;
}

AutoplaySpace::Ignore Autoplay::Ignoring() const {
    PlayerManager* player = PlayerManager::Instance();
    return {player ? &player->movement->Owner() : nullptr, target_.object.Get()};
}

void Autoplay::PlanWay(const Vec3& goal) {
    PlayerManager* player = PlayerManager::Instance();
    target_.way.clear();
    target_.plannedAt = Now();
    const Vec3 body = player->movement->GetTransform().Position();
    std::optional<std::vector<Vec3>> way = AutoplaySpace::WayAround(Ignoring(), body, goal);
    target_.wayFound = way.has_value();
    if (!way) {
        Trace("finds no way around to " + std::to_string(goal.x) + " " + std::to_string(goal.z));
        return;
    }
    target_.way = std::move(*way);
    for (const Vec3& p : target_.way)
        Trace("turns at " + std::to_string(p.x) + " " + std::to_string(p.z));
}

bool Autoplay::WalksToFloor() const {
    // A thing to use stands on or in something (a table, a bed, a wall): no way leads into
    // it, only to a spot it is seen from.
    switch (target_.kind) {
        case TargetKind::Waypoint:
        case TargetKind::Trigger:
        case TargetKind::Hint:
            return true;
        case TargetKind::Interactable:
            return target_.vantage.has_value();
        default:
            return false;
    }
}

Vec3 Autoplay::Spot(const Vec3& point) const {
    const Vec3 body = PlayerManager::Instance()->movement->GetTransform().Position();
    return {point.x, body.y, point.z};
}

void Autoplay::SeekVantage(bool hidden) {
    // A player who looks straight at a thing and cannot reach it with the view (a chair
    // back, a lamp or the table's far edge is in the line) steps to where it can be seen.
    if (!hidden) {
        target_.hiddenSince = -1;
        return;
    }
    const double now = Now();
    if (target_.hiddenSince < 0) target_.hiddenSince = now;
    if (target_.vantageSought || now - target_.hiddenSince < kHiddenPatience) return;
    target_.vantageSought = true;
    PlayerManager* player = PlayerManager::Instance();
    PlayerInteract* interact = player->interact.Get();
    Engine::Transform* view =
        interact && interact->cam ? interact->cam.Get() : player->movement->cam.Get();
    const Vec3 body = player->movement->GetTransform().Position();
    // Where the view stands from the feet, as the view faces: the same from any spot.
    const Vec3 offset = view->Position() - body;
    Vec3 facing = view->Forward();
    facing.y = 0;
    if (glm::length(facing) < 1e-4f) return;
    facing = glm::normalize(facing);
    const Vec3 right{facing.z, 0, -facing.x};
    const Vec3 eyeOffset{glm::dot(offset, right), offset.y, -glm::dot(offset, facing)};
    target_.vantage =
        AutoplaySpace::Vantage(Ignoring(), body, target_.point, kInteractStop, eyeOffset);
    if (!target_.vantage) {
        Trace("finds no spot to see " + target_.object->name + " from");
        return;
    }
    Trace("steps to " + std::to_string(target_.vantage->x) + " " +
          std::to_string(target_.vantage->z) + " to see " + target_.object->name);
    PlanWay(*target_.vantage);
}

bool Autoplay::Replan(const Vec3& goal) {
    // Pushed off the way (a step aside, a door still swinging open), the next turning point
    // may be behind a wall: the way is planned again from where the body stands.
    // A search that found nothing is the dearest: it waits longer before the next.
    const double wait = target_.wayFound ? kReplanEvery : kReplanAfterNoWay;
    if (!WalksToFloor() || Now() - target_.plannedAt < wait) return false;
    PlanWay(goal);
    return !target_.way.empty();
}

bool Autoplay::Steer(Engine::ScriptedInput& script, const Vec3& aim, const Vec3& goal,
                     float stopDistance, bool walk) {
    PlayerManager* player = PlayerManager::Instance();
    PlayerMovement& movement = *player->movement;
    PlayerInteract* interact = player->interact.Get();
    Engine::Transform* view = interact && interact->cam ? interact->cam.Get() : movement.cam.Get();
    if (!view) return false;

    const Vec3 eye = view->Position();
    const Vec3 body = movement.GetTransform().Position();
    std::vector<Vec3>& way = target_.way;
    while (!way.empty() && Horizontal(body, way.front()) <= kTurnArrive) way.erase(way.begin());
    const Vec3 next = way.empty() ? goal : way.front();
    const bool walking = walk && !movement.MovementLocked() &&
                         (!way.empty() || Horizontal(body, goal) > stopDistance);

    // Walking, the view turns to where the body goes, measured from the body: over the
    // shoulder the camera stands behind and beside it, and heading for what the camera has
    // straight ahead walks the body round and round a spot it cannot turn into. Standing,
    // the view turns to `aim` from where it is.
    const Vec3 to = aim - eye;
    const Vec3 heading = walking ? next - body : to;
    const float wantYaw = Degrees(std::atan2(heading.x, heading.z));
    const float wantPitch =
        std::clamp(Degrees(std::atan2(-to.y, std::hypot(to.x, to.z))), -kPitchLimit, kPitchLimit);
    const Vec3 f = view->Forward();
    const float yaw = Degrees(std::atan2(f.x, f.z));
    const float pitch = Degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
    const float yawError = WrapDegrees(wantYaw - yaw);
    const float pitchError = wantPitch - pitch;
    const float rate = LookDegreesPerUnit();
    const float lookX = std::clamp(yawError * kLookGain / rate, -kMaxLookAxis, kMaxLookAxis);
    const float lookY = std::clamp(-pitchError * kLookGain / rate, -kMaxLookAxis, kMaxLookAxis);
    if (!movement.LookLocked())
        input_.Look(script, std::fabs(lookX) > 0.002f ? lookX : 0,
                    std::fabs(lookY) > 0.002f ? lookY : 0);
    const bool aimed = std::fabs(yawError) < kAimedDegrees && std::fabs(pitchError) < kAimedDegrees;
    if (!walk || movement.MovementLocked()) return aimed;

    const double now = Now();
    if (now < backUntil_) {
        input_.Walk(script, -1, 0);
        return false;
    }
    if (now < avoidUntil_) {
        input_.Walk(script, 0.3f, avoidSide_);
        return false;
    }
    if (!walking || std::fabs(yawError) > kWalkCone * 2) {
        lastMoveCheck_ = now;
        lastPosition_ = body;
        return !walking && aimed;
    }
    Vec3 ahead{f.x, 0, f.z};
    if (glm::length(ahead) < 1e-4f) return false;
    ahead = glm::normalize(ahead);
    const Vec3 probe = body + Vec3(0, kProbeHeight, 0);
    const Engine::SceneObject* ignore = target_.object.Get();
    if (Blocked(probe, ahead, ignore)) {
        // Something stands in the way: a way around it if there is one, else a step aside.
        if (Replan(goal)) return false;
        const Vec3 right{ahead.z, 0, -ahead.x};
        const bool rightFree = !Blocked(probe, glm::normalize(ahead + right), ignore);
        const bool leftFree = !Blocked(probe, glm::normalize(ahead - right), ignore);
        avoidSide_ = rightFree && !leftFree   ? 1.0f
                     : leftFree && !rightFree ? -1.0f
                                              : (Chance() < 0.5f ? 1.0f : -1.0f);
        avoidUntil_ = now + Between(0.4f, 0.9f);
        return false;
    }
    input_.Walk(script, std::fabs(yawError) < kWalkCone ? 1.0f : 0.4f, 0);
    if (now - lastMoveCheck_ >= kStuckCheck) {
        if (Horizontal(body, lastPosition_) < kStuckDistance && !Replan(goal)) {
            backUntil_ = now + 0.4;
            avoidUntil_ = now + 0.4 + Between(0.5f, 1.0f);
            avoidSide_ = Chance() < 0.5f ? 1.0f : -1.0f;
        }
        lastMoveCheck_ = now;
        lastPosition_ = body;
    }
    return false;
}

bool Autoplay::SwitchMode(Engine::ScriptedInput& script) {
    // A chapter loaded directly starts in the mode of the run so far (first person in a new
    // one); the HUD's mode button flips it, as a player would to get the chosen view.
    auto* modes = GameControllerModeManager::Instance();
    GameControlManager* hud = GameControlManager::Instance();
    if (!modes || !hud || modes->IsThirdPerson() == (options_.mode == "third")) return false;
    for (Engine::Button* b : runtime_.FindObjectsOfType<Engine::Button>()) {
        if (!b->interactable || !Related(&b->Owner(), &hud->Owner())) continue;
        for (const Engine::AuthoredListener& l : b->onClick.authored) {
            if (!l.enabled || !l.method || l.method->name != "ToggleGameControllerMode") continue;
            auto* rect = b->Owner().GetComponent<Engine::RectTransform>();
            if (!rect) continue;
            // A touch: the mouse pointer is locked to the view during play.
            Trace("switches to " + options_.mode + " person");
            input_.PressHudButton(script, kModeFinger, Engine::ScreenCenterOf(*rect), KeyCode::V,
                                  Engine::GamepadButton::North);
            busyUntil_ = Now() + Between(0.5f, 1.0f);
            return true;
        }
    }
    return false;
}

bool Autoplay::AskForHint(Engine::ScriptedInput& script) {
    if (hintAskAt_ < 0 || Now() < hintAskAt_) return false;
    hintAskAt_ = -1;
    GameHintManager* hints = GameHintManager::Instance();
    if (!hints || !hints->m_HintButton || !hints->m_HintButton->interactable ||
        !hints->m_HintButton->Owner().ActiveInHierarchy())
        return false;
    auto* rect = hints->m_HintButton->Owner().GetComponent<Engine::RectTransform>();
    if (!rect) return false;
    Trace("asks for the hint");
    input_.PressHudButton(script, kHintFinger, Engine::ScreenCenterOf(*rect), KeyCode::H,
                          Engine::GamepadButton::West);
    busyUntil_ = Now() + Between(0.5f, 1.5f);
    return true;
}

void Autoplay::HandleFreePlay(Engine::ScriptedInput& script) {
    PlayerManager* player = PlayerManager::Instance();
    if (!player || !player->movement || !player->movement->IsActiveAndEnabled()) return;
    PlayerMovement& movement = *player->movement;
    if (movement.LookLocked() && movement.MovementLocked()) return;  // a cutscene has the view
    PlayerInteract* interact = player->interact.Get();
    Engine::Transform* view = interact && interact->cam ? interact->cam.Get() : movement.cam.Get();
    if (!view) return;
    const double now = Now();
    if (now < busyUntil_) return;
    if (SwitchMode(script) || PauseOnce(script) || AskForHint(script)) return;
    // In a chapter a use that leaves no trace in the records missed: the object may be
    // tried again, a few times.
    if (press_.object && now - press_.at > kPressCheck) {
        if (storyRecords_ == press_.records && runtime_.FindObjectOfType<GameManager>() &&
            ++tries_[press_.object.Get()] < kMaxTries)
            done_.erase(press_.object.Get());
        press_ = {};
    }

    const bool lost =
        target_.kind != TargetKind::None && target_.kind != TargetKind::Waypoint && !target_.object;
    if (target_.kind != TargetKind::None && (lost || now - target_.since > kTargetPatience)) {
        Trace("gives up on " + (target_.object ? target_.object->name : std::string("a point")));
        Forget(target_);
        target_ = {};
    }
    if (target_.kind == TargetKind::Interactable) {
        InteractObject* io = target_.object->GetComponent<InteractObject>();
        if (!io || !io->interactable || !io->IsActiveAndEnabled()) target_ = {};
    }
    if (target_.kind == TargetKind::None) {
        target_ = ChooseTarget();
        if (target_.kind != TargetKind::None) {
            static const char* kKinds[] = {"none",   "waypoint", "interactable",
                                           "volume", "hint",     "sight"};
            const Vec3 p = target_.point;
            Trace(std::string("heads for the ") + kKinds[static_cast<int>(target_.kind)] + " " +
                  (target_.object ? target_.object->name : std::string()) + " at " +
                  std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z));
            if (target_.kind == TargetKind::Waypoint)
                PlanWay(target_.point);
            else if (WalksToFloor())
                PlanWay(Spot(target_.point));
        }
    }

    if (target_.kind != TargetKind::None) idleSince_ = -1;
    const Vec3 body = movement.GetTransform().Position();
    if (options_.trace && Engine::Time::FrameCount() % 60 == 0) {
        Engine::RaycastHit seen;
        const bool sees = Engine::Physics::Raycast(view->Position(), view->Forward(), 20, seen);
        Trace("stands at " + std::to_string(body.x) + " " + std::to_string(body.y) + " " +
              std::to_string(body.z) + ", yaw " + std::to_string(movement.Yaw()) +
              (now < avoidUntil_ ? ", sidestepping" : "") + ", sees " +
              (sees ? seen.object->name : std::string("nothing")));
    }
    switch (target_.kind) {
        case TargetKind::None:
            // A scene with no story to tell (a test room) is over once nothing is left to
            // do in it; in a chapter the story may still come: look around meanwhile.
            if (runtime_.FindObjectOfType<GameManager>() == nullptr) {
                if (idleSince_ < 0) idleSince_ = now;
                if (now - idleSince_ >= kPlayedOutSeconds) End("");
            }
            if (!movement.LookLocked()) input_.Look(script, 0.2f, 0);
            return;
        case TargetKind::Waypoint: {
            auto* route = runtime_.FindObjectOfType<AutoplayRoute>();
            const float arrive = route ? route->arriveDistance : 0.4f;
            if (Horizontal(body, target_.point) <= arrive) {
                ++waypoint_;
                target_ = {};
                return;
            }
            Steer(script, {target_.point.x, view->Position().y, target_.point.z}, target_.point, 0,
                  true);
            return;
        }
        case TargetKind::Hint:
            if (Horizontal(body, target_.point) <= 1.0f) {
                Forget(target_);
                target_ = {};
                return;
            }
            Steer(script, target_.point, Spot(target_.point), 0.8f, true);
            return;
        case TargetKind::Trigger: {
            const Vec3 half = HalfExtents(*target_.object);
            const Vec3 c = ColliderCenter(*target_.object);
            const bool inside =
                std::fabs(body.x - c.x) < half.x && std::fabs(body.z - c.z) < half.z;
            if (inside && Horizontal(body, c) < std::max(0.3f, std::min(half.x, half.z) * 0.6f)) {
                done_[target_.object.Get()] = eventsSeen_;
                target_ = {};
                return;
            }
            Steer(script, {c.x, view->Position().y, c.z}, Spot(c), 0, true);
            return;
        }
        case TargetKind::Look: {
            auto* look = target_.object->GetComponent<TriggerOnLook>();
            if (!look || !look->IsActiveAndEnabled()) {
                target_ = {};
                return;
            }
            Steer(script, target_.point, body, 0, false);
            return;
        }
        case TargetKind::Interactable: {
            GameControlManager* hud = GameControlManager::Instance();
            InteractObject* io = target_.object->GetComponent<InteractObject>();
            const bool shown =
                hud && hud->Actionbtn ? hud->Actionbtn->ActiveInHierarchy() : io->interactable;
            if (interact && interact->SelectingObject() == io && shown &&
                interact->IsInteractable()) {
                // Held still for a few frames first: a view that still drifts (the
                // over-the-shoulder camera eases in) could leave the object by the press.
                if (++steadyFrames_ < kSteadyFrames) return;
                steadyFrames_ = 0;
                input_.Use(script);
                Trace("uses " + target_.object->name);
                done_[target_.object.Get()] = eventsSeen_;
                press_ = {target_.object, storyRecords_, now};
                target_ = {};
                busyUntil_ = now + Between(0.3f, 0.8f);
                return;
            }
            steadyFrames_ = 0;
            const bool aimed =
                target_.vantage
                    ? Steer(script, target_.point, *target_.vantage, kVantageArrive, true)
                    : Steer(script, target_.point, Spot(target_.point), kInteractStop, true);
            SeekVantage(aimed && !(interact && interact->SelectingObject() == io));
            return;
        }
    }
}

}  // namespace Dusklore
