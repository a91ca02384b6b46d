#pragma once
// Plays cutscene timelines on the scene: switches objects on and off, moves them, plays
// animator states and sounds, and makes the cutscene's authored calls (a chapter script's
// TriggerEvent, the chapter's Controls) at their moments.
//
// What stays true:
//  - Time runs in game time, once a frame after Update and the routines; a time scale of 0
//    stands it still. The frame of a Play or a Resume does not advance time, so N frames
//    later the player is exactly N steps further, whatever was called when.
//  - Every cue (signal, animation, sound) fires exactly once per playback, in time order
//    (at one time: tracks in file order, then signals in file order), also when one frame
//    passes many of them. A cue fires in the frame time passes it, never inside Play or
//    Resume themselves, so a call that plays or resumes the player never re-enters itself.
//  - A cue that pauses or stops the player holds back the rest: the player rests at that
//    cue's moment, and after Resume the held cues fire, in order, before time moves on.
//  - While playing, the timeline wins over animators and scripts for the objects it drives,
//    each frame. Paused or stopped, it leaves them to the scene: a paused cutscene keeps its
//    moment and takes its objects back on Resume.
//  - Playback ends on its own once time reaches the duration (cues at the very end fire
//    first), or by Stop; either way tracks marked "revert" restore what they held, sounds
//    the timeline started stop (unless their track keeps them), and `stopped` is raised
//    once, after the player reads Stopped.
//  - Objects are found by name when playback starts (inactive ones too); a name that finds
//    nothing warns once per playback and its track does nothing. Signal targets are found
//    when the signal fires.
//  - A player that is disabled, or whose object is inactive, stands still until it is live.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/TimelineAsset.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Engine {

class Animator;
class AudioSource;

enum class PlayState { Stopped, Playing, Paused };

class TimelinePlayer final : public Component {
public:
    std::shared_ptr<TimelineAsset> timeline;  // authored as a resource path ("Timeline/Scene2")
    bool playOnStart = false;                 // authored: play `timeline` when the player starts
    Event<> stopped;                          // playback reached its end or was stopped

    // Plays `timeline` from its start; a playback in progress ends first (without `stopped`).
    void Play();
    // Makes `asset` the player's timeline and plays it. None leaves the player stopped, with
    // no timeline, and warns.
    void Play(std::shared_ptr<TimelineAsset> asset);
    // A resource path, or a bare cutscene name looked up under "Timeline/".
    void Play(const std::string& pathOrName);
    void Pause();
    void Resume();
    void Stop();

    PlayState State() const { return state_; }
    double Time() const { return time_; }
    double Duration() const;

    // The animation system's two steps of a frame: advance time and fire cues, then (after
    // the animators) write what the timeline drives.
    void Advance(float dt);
    void ApplyPose();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Held {
        Ref<SceneObject> object;
        bool wasActive = false;
        Vec3 localPosition{0};
        Quat localRotation{1, 0, 0, 0};
        Vec3 localScale{1};
    };

    void Begin();
    void Bind();
    void ApplyActivation(double at);
    void WritePose(double at);
    void Fire(const TimelineCue& cue);
    void FireSignal(const TimelineSignal& signal, int index);
    void Finish(bool raise);
    SceneObject* Resolve(const std::string& target, const char* what);

    std::shared_ptr<const TimelineAsset> playing_;
    PlayState state_ = PlayState::Stopped;
    double time_ = 0;
    double frameEnd_ = 0;  // where this frame's step is heading
    size_t nextCue_ = 0;
    uint64_t heldFrame_ = ~uint64_t(0);  // the frame of the last Play or Resume
    uint64_t generation_ = 0;            // bumped when a playback begins or ends
    std::vector<Held> activation_;
    std::vector<Held> transforms_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<bool> sourceStarted_;
};

}  // namespace Engine
