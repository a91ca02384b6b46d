/*
 * Runs one timeline playback at a time: Begin takes hold of the asset, Bind finds the objects and
 * notes what they looked like, Advance moves the clock and fires cues, WritePose drives the
 * objects, and Finish restores and clears. The binding vectors run parallel to the asset's track
 * lists, so index i means the same track in both, and an unresolved track keeps an empty slot.
 * Cues, activation changes and `stopped` can run scene code that calls back into the player. For
 * that reason generation_ marks each beginning and end, and several methods keep their own shared
 * pointer to the asset.
 */
#include "platform/anim/TimelinePlayer.h"

#include <algorithm>
#include <sstream>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace Engine {
namespace {

// Cue times and the running time are both sums of frame steps; a hair of tolerance keeps a
// cue authored at 1.0 s from slipping a frame when sixty 1/60 s steps add up to 0.9999999.
constexpr double kTimeTolerance = 1e-6;

// Like Runtime::Find, but inactive objects are found too (an activation track switches on
// what starts hidden); an active match is preferred over an inactive one.
SceneObject* FindForTimeline(std::string_view nameOrPath) {
    std::string_view path = nameOrPath;
    // A leading slash, or a slash further on, ties the first name to objects without a parent:
    // "/Door" and "House/Door" both start at a root, while plain "Door" matches at any depth.
    bool rootOnly = false;
    if (!path.empty() && path[0] == '/') {
        rootOnly = true;
        path.remove_prefix(1);
    }
    const size_t slash = path.find('/');
    // Without a slash, `slash` is npos and substr takes the whole name.
    const std::string_view first = path.substr(0, slash);
    SceneObject* inactive = nullptr;
    Runtime& runtime = Runtime::Current();
    for (Scene* scene : {&runtime.ActiveScene(), &runtime.KeptScene()}) {
        for (auto& o : scene->Objects()) {
            if (o->name != first || !o->IsAlive()) continue;
            if ((rootOnly || slash != std::string_view::npos) && o->GetTransform().Parent())
                continue;
            SceneObject* found = o.get();
            if (slash != std::string_view::npos) {
                Transform* t = o->GetTransform().Find(path.substr(slash + 1));
                // Several roots may share a name, so one that lacks the rest of the path does not
                // end the search.
                if (!t) continue;
                found = &t->Owner();
            }
            if (found->ActiveInHierarchy()) return found;
            // Only the first inactive match is remembered; the search goes on, since an active one
            // further along, even in the kept scene, still wins.
            if (!inactive) inactive = found;
        }
    }
    return inactive;
}

// Stream formatting drops trailing zeros, so 12.5 reads "12.5 s" where std::to_string would give
// 12.500000.
std::string Seconds(double t) {
    std::ostringstream s;
    s << t << " s";
    return s.str();
}

}  // namespace

void TimelinePlayer::OnEnable() {
    if (auto* system = Runtime::Current().GetSubsystem<AnimationSystem>()) system->Add(*this);
}

void TimelinePlayer::OnDisable() {
    // Leaves state_, time_ and the bindings alone, so a disabled player keeps its place and
    // carries on from there once it is added again.
    if (auto* system = Runtime::Current().GetSubsystem<AnimationSystem>()) system->Remove(*this);
}

void TimelinePlayer::Start() {
    // The Stopped test keeps a playback that was begun before Start from being thrown back to
    // zero.
    if (playOnStart && state_ == PlayState::Stopped) Play();
}

double TimelinePlayer::Duration() const {
    // `timeline` is public and may be reassigned during playback; the asset actually playing
    // decides the length until it ends.
    if (playing_) return playing_->duration;
    return timeline ? timeline->duration : 0.0;
}

void TimelinePlayer::Play() {
    // Comes before the check for a timeline, so the old playback ends even when there is nothing
    // new to play.
    if (state_ != PlayState::Stopped) Finish(false);
    if (!timeline) {
        Log::Warning(DebugName() + ": timeline player has no timeline to play");
        return;
    }
    Begin();
}

void TimelinePlayer::Play(std::shared_ptr<TimelineAsset> asset) {
    if (state_ != PlayState::Stopped) Finish(false);
    timeline = std::move(asset);
    if (!timeline) {
        Log::Warning(DebugName() + ": timeline player was given no timeline to play");
        return;
    }
    Begin();
}

void TimelinePlayer::Play(const std::string& pathOrName) {
    // "Scene2" becomes "Timeline/Scene2", while a name that already holds a slash is used as it
    // stands.
    std::string path =
        pathOrName.find('/') == std::string::npos ? "Timeline/" + pathOrName : pathOrName;
    Play(Resources::Load<TimelineAsset>(path));
}

void TimelinePlayer::Pause() {
    if (state_ != PlayState::Playing) return;
    // The pose of the very moment of pausing, which a cue inside a frame may be.
    ApplyPose();
    // Must follow ApplyPose, which writes nothing unless the state is Playing.
    state_ = PlayState::Paused;
}

void TimelinePlayer::Resume() {
    if (state_ != PlayState::Paused) return;
    state_ = PlayState::Playing;
    heldFrame_ = Engine::Time::FrameCount();
}

void TimelinePlayer::Stop() {
    if (state_ == PlayState::Stopped) return;
    Finish(true);
}

void TimelinePlayer::Begin() {
    // A separate hold on the asset, so that changing `timeline` later does not disturb this
    // playback.
    playing_ = timeline;
    state_ = PlayState::Playing;
    time_ = 0;
    nextCue_ = 0;
    heldFrame_ = Engine::Time::FrameCount();
    // A cue that restarts the player leaves the state at Playing, so only the new generation tells
    // the Advance still on the stack that its playback is over.
    ++generation_;
    // Has to come before the first pose: Bind records the objects as the scene left them, and
    // after ApplyPose it would record the timeline's own values as the ones to revert to.
    Bind();
    // The first moment shows at once; its cues wait for the frame's timeline step.
    ApplyPose();
}

SceneObject* TimelinePlayer::Resolve(const std::string& target, const char* what) {
    SceneObject* o = FindForTimeline(target);
    if (!o)
        Log::Warning(DebugName() + ": timeline " + playing_->path + " finds no object '" + target +
                     "' for its " + what + " track");
    return o;
}

void TimelinePlayer::Bind() {
    const TimelineAsset& t = *playing_;
    activation_.assign(t.activationTracks.size(), {});
    for (size_t i = 0; i < t.activationTracks.size(); ++i) {
        SceneObject* o = Resolve(t.activationTracks[i].target, "activation");
        activation_[i].object = Ref<SceneObject>(o);
        // The object's own flag, not its state in the hierarchy, because Finish puts it back with
        // SetActive.
        if (o) activation_[i].wasActive = o->ActiveSelf();
    }
    transforms_.assign(t.transformTracks.size(), {});
    for (size_t i = 0; i < t.transformTracks.size(); ++i) {
        SceneObject* o = Resolve(t.transformTracks[i].target, "transform");
        transforms_[i].object = Ref<SceneObject>(o);
        if (!o) continue;
        Transform& tr = o->GetTransform();
        // Local values are kept for world-space tracks too, since Finish restores every reverted
        // track in local space.
        transforms_[i].localPosition = tr.LocalPosition();
        transforms_[i].localRotation = tr.LocalRotation();
        transforms_[i].localScale = tr.LocalScale();
    }
    animators_.assign(t.animationTracks.size(), {});
    for (size_t i = 0; i < t.animationTracks.size(); ++i) {
        SceneObject* o = Resolve(t.animationTracks[i].target, "animation");
        if (!o) continue;
        Animator* a = o->GetComponent<Animator>();
        // An Animator on the object itself is preferred; one on a child is the fallback. Audio
        // tracks below choose their source the same way.
        if (!a) a = o->GetComponentInChildren<Animator>(true);
        if (!a)
            Log::Warning(DebugName() + ": timeline " + t.path + ": '" + o->name +
                         "' has no Animator");
        // May store null, in which case Fire skips this track's cues.
        animators_[i] = Ref<Animator>(a);
    }
    sources_.assign(t.audioTracks.size(), {});
    sourceStarted_.assign(t.audioTracks.size(), false);
    for (size_t i = 0; i < t.audioTracks.size(); ++i) {
        SceneObject* o = Resolve(t.audioTracks[i].target, "audio");
        if (!o) continue;
        AudioSource* s = o->GetComponent<AudioSource>();
        if (!s) s = o->GetComponentInChildren<AudioSource>(true);
        if (!s)
            Log::Warning(DebugName() + ": timeline " + t.path + ": '" + o->name +
                         "' has no AudioSource");
        sources_[i] = Ref<AudioSource>(s);
    }
}

void TimelinePlayer::Advance(float dt) {
    if (state_ != PlayState::Playing || !playing_) return;
    const uint64_t generation = generation_;
    const double duration = playing_->duration;
    double end = time_;
    // In the frame of a Play or Resume `end` stays at time_, yet the loop below still runs, so
    // cues at 0 fire in the first frame without time moving.
    if (heldFrame_ != Engine::Time::FrameCount()) end += dt;
    // Snaps to the exact end: with a duration of 1.0, a sum of 0.9999999 lies within 1e-6 and
    // becomes 1.0, so playback finishes in this frame and not one later.
    if (end >= duration - kTimeTolerance) end = duration;
    frameEnd_ = end;
    const auto& cues = playing_->cues;
    while (nextCue_ < cues.size() && cues[nextCue_].time <= end + kTimeTolerance) {
        const TimelineCue& cue = cues[nextCue_];
        // Time stops at each cue on the way. Stepping from 0.98 to 1.01 past a cue at 1.0 sets
        // time_ to 1.0 while it fires, which is where a pause would rest. The min keeps a cue
        // authored past the end within the duration, and the max keeps time from running
        // backwards.
        time_ = std::max(time_, std::min(cue.time, duration));
        // Objects that are due on at this moment are switched on before the cue reaches them.
        ApplyActivation(time_);
        // Advanced before firing. A cue that pauses would otherwise fire again after Resume, and
        // one that restarts the player resets nextCue_ to 0, where a later increment would skip
        // the new playback's first cue.
        ++nextCue_;
        Fire(cue);
        // The cue paused, stopped or restarted the player: the rest waits.
        if (generation_ != generation || state_ != PlayState::Playing) return;
    }
    // The tolerance may have carried time_ slightly beyond `end` (a cue at 1.0 with `end` at
    // 0.9999999), so it is not pulled back.
    time_ = std::max(time_, end);
    if (time_ >= duration) {
        // The last pose is written here because ApplyPose does nothing once Finish has set
        // Stopped; tracks that do not revert are left at their end values.
        WritePose(duration);
        Finish(true);
    }
}

void TimelinePlayer::ApplyPose() {
    if (state_ == PlayState::Playing && playing_) WritePose(time_);
}

void TimelinePlayer::ApplyActivation(double at) {
    const TimelineAsset& t = *playing_;
    for (size_t i = 0; i < t.activationTracks.size(); ++i) {
        SceneObject* o = activation_[i].object.Get();
        if (!o) continue;
        bool on = t.activationTracks[i].ActiveAt(at, t.duration);
        // SetActive is called only on a real change, so repeated frames do not switch the object
        // again.
        if (o->ActiveSelf() != on) o->SetActive(on);
    }
}

void TimelinePlayer::WritePose(double at) {
    const std::shared_ptr<const TimelineAsset> hold = playing_;  // a hook below may end playback
    ApplyActivation(at);
    // transforms_ is checked on every pass because a hook run by the activation step may have
    // ended playback and emptied it; the loop then simply stops.
    for (size_t i = 0; i < hold->transformTracks.size() && i < transforms_.size(); ++i) {
        SceneObject* o = transforms_[i].object.Get();
        if (!o) continue;
        const TransformTrack& track = hold->transformTracks[i];
        Transform& tr = o->GetTransform();
        const bool world = track.space == TrackSpace::World;
        if (!track.position.Empty()) {
            Vec3 p = track.position.Evaluate(at);
            if (world)
                tr.SetPosition(p);
            else if (tr.LocalPosition() != p)
                tr.SetLocalPosition(p);
        }
        if (!track.rotation.Empty()) {
            Quat q = track.rotation.Evaluate(at);
            if (world)
                tr.SetRotation(q);
            else if (tr.LocalRotation() != q)
                tr.SetLocalRotation(q);
        }
        if (!track.scale.Empty()) {
            Vec3 s = track.scale.Evaluate(at);
            // Scale is written as a local value even when the track's space is World.
            if (tr.LocalScale() != s) tr.SetLocalScale(s);
        }
    }
}

void TimelinePlayer::Fire(const TimelineCue& cue) {
    // The cue's call may end playback and drop playing_; this copy keeps the strings and signals
    // referenced below alive until it returns.
    const std::shared_ptr<const TimelineAsset> hold = playing_;
    switch (cue.kind) {
        case TimelineCue::Kind::Animation: {
            // cue.track picks the track and its binding, cue.item the clip within that track; for
            // a signal, item indexes the asset's signal list instead.
            Animator* a = animators_[cue.track].Get();
            if (!a) return;
            const std::string& state = hold->animationTracks[cue.track].clips[cue.item].state;
            // Started at the cue's own moment, however far into the frame that was.
            const double late = std::max(0.0, frameEnd_ - cue.time);
            Runtime::Guard(a, "Play", [&] { a->PlayFrom(state, late); });
            return;
        }
        case TimelineCue::Kind::Audio: {
            AudioSource* s = sources_[cue.track].Get();
            if (!s) return;
            const std::string& clip = hold->audioTracks[cue.track].clips[cue.item].clip;
            // Lets Finish stop only the sources this playback started, leaving a bound source
            // alone if its cue never came.
            sourceStarted_[cue.track] = true;
            Runtime::Guard(s, "Play", [&] {
                s->SetClip(clip);
                s->Play();
            });
            return;
        }
        case TimelineCue::Kind::Signal:
            FireSignal(hold->signals[cue.item], cue.item);
            return;
    }
}

void TimelinePlayer::FireSignal(const TimelineSignal& signal, int index) {
    if (!signal.enabled) return;
    const std::string where = DebugName() + ": timeline " + playing_->path + ", signals[" +
                              std::to_string(index) + "] at " + Seconds(signal.time);
    SceneObject* target = FindForTimeline(signal.target);
    if (!target) {
        Log::Error(where + ": no object named '" + signal.target + "'");
        return;
    }
    Object* receiver = target;
    // With no signal.type the scene object itself receives the call; otherwise one of its
    // components has to be found.
    const MethodInfo* method = signal.method;
    if (signal.type) {
        receiver = nullptr;
        for (auto& c : target->Components()) {
            // An exact type match anywhere on the object is tried before the looser search by
            // method.
            if (c->Type() == signal.type) {
                receiver = c.get();
                break;
            }
        }
        // A chapter script registered as inheriting the base's methods answers a call
        // authored against the base type.
        if (!receiver) {
            // Accepts the first component whose type has a method of the same name and argument
            // kind, and switches to that type's own MethodInfo so the invoke suits the receiver.
            for (auto& c : target->Components()) {
                const MethodInfo* m = c->Type() ? c->Type()->FindMethod(method->name) : nullptr;
                if (m && m->arg == method->arg) {
                    receiver = c.get();
                    method = m;
                    break;
                }
            }
        }
        if (!receiver) {
            Log::Error(where + ": '" + target->name + "' has no " + signal.type->name);
            return;
        }
    }
    MethodArg arg = signal.arg;
    // An object argument is looked up by name at the moment of firing. If none is found the call
    // still goes ahead, with an empty reference.
    if (method->arg == ArgKind::Object) {
        SceneObject* o = FindForTimeline(signal.objectArg);
        if (!o)
            Log::Warning(where + ": no object named '" + signal.objectArg + "' for its argument");
        arg = Ref<Object>(static_cast<Object*>(o));
    }
    Runtime::Guard(receiver, method->name.c_str(), [&] { method->invoke(*receiver, arg); });
}

void TimelinePlayer::Finish(bool raise) {
    // Keeps the asset alive past playing_.reset() and through the hooks that SetActive may run.
    const std::shared_ptr<const TimelineAsset> asset = playing_;
    if (asset) {
        for (size_t i = 0; i < asset->activationTracks.size() && i < activation_.size(); ++i) {
            SceneObject* o = activation_[i].object.Get();
            if (o && asset->activationTracks[i].postPlayback == PostPlayback::Revert &&
                o->ActiveSelf() != activation_[i].wasActive)
                o->SetActive(activation_[i].wasActive);
        }
        for (size_t i = 0; i < asset->transformTracks.size() && i < transforms_.size(); ++i) {
            SceneObject* o = transforms_[i].object.Get();
            if (!o || asset->transformTracks[i].postPlayback != PostPlayback::Revert) continue;
            Transform& tr = o->GetTransform();
            // All three parts go back, also those the track has no curve for, so changes other
            // code made to them during playback are undone too.
            tr.SetLocalPosition(transforms_[i].localPosition);
            tr.SetLocalRotation(transforms_[i].localRotation);
            tr.SetLocalScale(transforms_[i].localScale);
        }
        for (size_t i = 0; i < asset->audioTracks.size() && i < sources_.size(); ++i) {
            AudioSource* s = sources_[i].Get();
            if (s && sourceStarted_[i] && asset->audioTracks[i].stopWithTimeline)
                Runtime::Guard(s, "Stop", [s] { s->Stop(); });
        }
    }
    state_ = PlayState::Stopped;
    time_ = 0;
    nextCue_ = 0;
    ++generation_;
    playing_.reset();
    activation_.clear();
    transforms_.clear();
    animators_.clear();
    sources_.clear();
    sourceStarted_.clear();
    // Raised last: a listener that calls Play from here begins a new playback, and nothing after
    // this line clears it.
    if (raise) stopped.Invoke();
}

}  // namespace Engine
