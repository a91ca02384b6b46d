#pragma once
// A cutscene: a duration and tracks that act on scene objects found by name (or by path from
// a root, "House/Closet/Door") when the cutscene starts playing. Loaded from
// assets/resources/<path>.timeline.json, e.g. "Timeline/Scene2" (see docs/animation.md);
// shared and never changed after loading. A TimelinePlayer plays it.
//
// What stays true once loaded: every time lies within 0..duration; keys and spans do not go
// back in time; every signal's component type and method exist in the registry and its
// argument suits the method; `cues` holds every animation, audio and signal cue sorted by
// time (at one time: tracks in file order, then signals in file order).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimCurve.h"
#include "platform/core/Resources.h"

namespace Engine {

// What a track leaves behind when playback stops (at its end or by Stop).
enum class PostPlayback {
    Keep,    // the last state the timeline gave stays (the default: cutscenes end in their final
             // state)
    Revert,  // the state from before Play comes back
};

enum class TrackSpace { World, Local };

// The bound object is active during its spans and inactive outside them while the timeline
// plays. A span holds from its start up to (not including) its end, except that a span
// reaching the timeline's end still holds at the end.
struct ActivationTrack {
    struct Span {
        double start = 0;
        double end = 0;
    };
    std::string target;
    std::vector<Span> spans;
    PostPlayback postPlayback = PostPlayback::Keep;

    bool ActiveAt(double time, double duration) const;
};

// Position, rotation and (optionally) scale keyed over time, in world or local space.
struct TransformTrack {
    std::string target;
    TrackSpace space = TrackSpace::World;
    AnimCurve<Vec3> position;
    AnimCurve<Quat> rotation;
    AnimCurve<Vec3> scale;  // always local
    PostPlayback postPlayback = PostPlayback::Keep;
};

// Plays a state of the Animator on the bound object (or the first one below it) at a time.
struct AnimationTrack {
    struct Clip {
        double time = 0;
        std::string state;
    };
    std::string target;
    std::vector<Clip> clips;
};

// Plays a clip on the AudioSource of the bound object at a time.
struct AudioTrack {
    struct Clip {
        double time = 0;
        std::string clip;  // resource path, "Sounds/SFX/Noise"
    };
    std::string target;
    std::vector<Clip> clips;
    bool stopWithTimeline = true;  // the source stops when playback stops
};

// An authored call at a time: a method of a component on the target object, as an authored
// event listener makes it, with an optional argument.
struct TimelineSignal {
    double time = 0;
    std::string target;
    const TypeInfo* type = nullptr;  // none: the call is SetActive on the object itself
    const MethodInfo* method = nullptr;
    MethodArg arg;          // an Object argument is kept as the object's name, resolved when fired
    std::string objectArg;  // that name
    bool enabled = true;
};

struct TimelineCue {
    enum class Kind { Animation, Audio, Signal };
    double time = 0;
    Kind kind = Kind::Signal;
    int track = 0;  // index into animationTracks / audioTracks; unused for signals
    int item = 0;   // index into the track's clips, or into signals
};

class TimelineAsset final : public Asset {
public:
    double duration = 0;
    std::vector<ActivationTrack> activationTracks;
    std::vector<TransformTrack> transformTracks;
    std::vector<AnimationTrack> animationTracks;
    std::vector<AudioTrack> audioTracks;
    std::vector<TimelineSignal> signals;
    std::vector<TimelineCue> cues;

    // Builds a timeline from a parsed file; `file` names it in errors. Throws LoadError naming
    // the file and the field. Component types named by signals must be registered first.
    static std::shared_ptr<TimelineAsset> Parse(const Json& doc, const std::string& file);
    static std::shared_ptr<TimelineAsset> LoadFile(const std::filesystem::path& file,
                                                   const std::string& displayName);
};

}  // namespace Engine
