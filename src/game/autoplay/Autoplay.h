#pragma once
// The autoplay: plays the game as a player would, through the input layer only, and prints
// what the story does as one record per line (the forms are in AutoplayRecords.h). It reads
// the scene to plan (buttons on screen, the current hint's target, interactables, trigger
// volumes, things that answer being looked at, an authored AutoplayRoute, the player's pose,
// and rays for a way around what stands in its path: AutoplaySpace.h) and answers with keys,
// axes, pointer clicks and touches scripted for the next frame (the HUD's mode and hint
// buttons are touched, as the pointer is locked to the view in play); it
// never calls the game to make things happen.
//
// What stays true:
//  - Records are written as they happen; the closing record is written once, last: "done"
//    only when the run succeeded, "failed" with the reason otherwise, so that no reader of
//    the records alone can take a stalled run for a finished one.
//  - The run ends successfully when the scene `until` starts loading, or, with no `until`,
//    when the main menu starts loading after a chapter, or when a scene without a chapter
//    script has nothing left to use or walk into; it fails, with the reason kept,
//    when `stallSeconds` game seconds pass without a new record or the frame budget runs out.
//  - Its own choices (when to press during a line, which key, which way to sidestep) come
//    from its own generator seeded with `seed`, so the game's random stream is the one a
//    player would see, and a run with the same seed repeats exactly.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/autoplay/AutoplayInput.h"
#include "game/autoplay/AutoplayRecords.h"
#include "game/autoplay/AutoplaySpace.h"
#include "platform/core/Math.h"
#include "platform/core/Runtime.h"

namespace Engine {
class Button;
class HeadlessBackend;
class ScriptedInput;
}  // namespace Engine

namespace Dusklore {

struct AutoplayOptions {
    std::string until;           // end here, successfully, when this scene starts loading
    std::string mode = "first";  // the mode button to choose: "first" or "third"
    uint64_t seed = 1;
    double stallSeconds = 120;
    std::ostream* trace = nullptr;  // when set, the plan as it changes (targets, presses)
    AutoplayDevices devices = AutoplayDevices::Any;  // what it plays with (AutoplayInput.h)
};

class Autoplay {
public:
    Autoplay(Engine::Runtime& runtime, AutoplayOptions options, std::ostream* out);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Steps the backend frame by frame until the run ends or `maxFrames` frames (-1: no
    // limit) have run, then writes the closing record. Returns the exit status: 0 on
    // success ("done" closes the records), 1 when the story stalled, the budget ran out or
    // the game quit early ("failed" closes them).
    int Run(Engine::HeadlessBackend& backend, int maxFrames = -1);

    // Plans and scripts the input of the frame about to run (the backend's frame hook).
    void BeforeFrame();

    bool Finished() const { return finished_; }
    bool Succeeded() const { return finished_ && failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    const std::vector<std::string>& Records() const { return records_; }

    // The frame of the run that took longest on the wall clock, as a player would feel it
    // (nothing the game waits on, such as a download, may stall one).
    struct SlowestFrame {
        double seconds = 0;
        uint64_t frame = 0;
        std::string scene;
    };
    const SlowestFrame& Slowest() const { return slowest_; }

private:
    enum class TargetKind { None, Waypoint, Interactable, Trigger, Hint, Look };
    struct Target {
        TargetKind kind = TargetKind::None;
        Engine::Ref<Engine::SceneObject> object;
        Engine::Vec3 point{0, 0, 0};
        double since = 0;
        // The turning points of the way planned to it, nearest first, and when it was planned.
        std::vector<Engine::Vec3> way;
        double plannedAt = -1e9;
        bool wayFound = true;
        // A thing to use that the view's ray cannot reach from where the body stands: since
        // when, and the spot looked for to see it from.
        double hiddenSince = -1;
        bool vantageSought = false;
        std::optional<Engine::Vec3> vantage;
    };

    void Record(const std::string& record);
    void Trace(const std::string& what);
    void End(const std::string& failure);
    void WriteClosing();

    bool HandlePopups(Engine::ScriptedInput& script);
    bool HandleAdScreens(Engine::ScriptedInput& script);
    bool HandleReaders(Engine::ScriptedInput& script);
    bool HandleDialogue(Engine::ScriptedInput& script);
    bool Dialoging();
    bool HandleMenus(Engine::ScriptedInput& script);
    // Moves the UI's focus to `button` with the d-pad and presses it with A (B for a cancel);
    // true on the frame it presses.
    bool PressWithPad(Engine::ScriptedInput& script, Engine::Button& button);
    bool PauseOnce(Engine::ScriptedInput& script);
    void HandleFreePlay(Engine::ScriptedInput& script);
    bool SwitchMode(Engine::ScriptedInput& script);
    bool AskForHint(Engine::ScriptedInput& script);

    Target ChooseTarget();
    // Turns the view toward `aim`; with `walk`, walks the body toward the spot `goal` on the
    // floor (along the planned way first) until within `stopDistance` of it. True once the
    // body stands and the view rests on `aim`.
    bool Steer(Engine::ScriptedInput& script, const Engine::Vec3& aim, const Engine::Vec3& goal,
               float stopDistance, bool walk);
    void PlanWay(const Engine::Vec3& goal);
    // Plans the way to `goal` again unless it was planned a moment ago; true when it turns.
    bool Replan(const Engine::Vec3& goal);
    // Called while the view rests on a thing to use: `hidden` when its ray meets another.
    void SeekVantage(bool hidden);
    // The target's goal is a spot on the floor a way can be planned to.
    bool WalksToFloor() const;
    // `point` at the height of the body's feet.
    Engine::Vec3 Spot(const Engine::Vec3& point) const;
    float LookDegreesPerUnit() const;
    AutoplaySpace::Ignore Ignoring() const;
    bool Blocked(const Engine::Vec3& from, const Engine::Vec3& direction,
                 const Engine::SceneObject* ignore) const;
    void Forget(const Target& target);

    double Now() const;
    float Chance() { return std::uniform_real_distribution<float>(0, 1)(rng_); }
    float Between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    Engine::Runtime& runtime_;
    AutoplayOptions options_;
    std::ostream* out_;
    std::vector<std::string> records_;
    size_t storyRecords_ = 0;  // records other than ads and analytics
    StallDetector stall_;
    AutoplayInput input_;
    std::mt19937_64 rng_;
    bool finished_ = false;
    bool closingWritten_ = false;
    std::string failure_;
    bool chapterSeen_ = false;
    std::string scene_;
    SlowestFrame slowest_;
    // Listener handles, removed again when the bot goes.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<std::function<void()>> unhook_;

    // Pacing: nothing new is pressed before this game time (unscaled, so menus pause too).
    double busyUntil_ = 0;
    double pressAt_ = -1;  // the planned press of the current dialogue line or reader
    double menuClickAt_ = -1;
    int padSteps_ = 0;             // d-pad presses toward the menu button wanted now
    bool optionsVisited_ = false;  // the pad's look into the main menu's options
    bool pausedOnce_ = false;      // the pad's look into the pause menu
    double adPressAt_ = -1;        // when to press the button of the ad or consent screen up now
    double screenSince_ = -1;      // real time the ad or consent screen up now came up
    double screenTime_ = 0;        // real time spent under such screens, off the bot's clock
    double popupPressAt_ = -1;     // real time: when to answer the popup on top

    Target target_;
    // Used interactables and entered volumes, with the number of story events seen then.
    std::map<const Engine::Object*, int> done_;
    std::set<const Engine::Object*> skipped_;  // unreachable until the story moves on
    int eventsSeen_ = 0;
    int hintId_ = -1;        // the hint set last, until the next story event
    double hintAskAt_ = -1;  // when to press the hint button for it, if at all
    size_t waypoint_ = 0;
    Engine::Vec3 lastPosition_{0, 0, 0};
    double lastMoveCheck_ = 0;
    double avoidUntil_ = 0;
    float avoidSide_ = 1;
    double backUntil_ = 0;
    double idleSince_ = -1;
    int steadyFrames_ = 0;  // frames the view has rested on the target
    struct Press {
        Engine::Ref<Engine::SceneObject> object;
        size_t records = 0;
        double at = 0;
    };
    Press press_;  // the last use, checked for a trace in the records
    std::map<const Engine::Object*, int> tries_;  // when the bot last ran out of places to go
};

}  // namespace Dusklore
