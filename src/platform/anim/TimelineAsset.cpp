/*
 * Reads a timeline's JSON into a TimelineAsset and refuses mistakes with an error that names the
 * field. Parse runs a TimelineReader over the document: tracks first, then signals, each appended
 * to the asset's list of its kind, while animation clips, audio clips and signals also add a cue
 * to one shared list. Along the way the reader remembers the latest time it met, which settles or
 * checks the duration once everything is read. Sorting the cues comes last. ActiveAt answers from
 * the loaded spans whether an activation track's object is on.
 */
#include "platform/anim/TimelineAsset.h"

#include <algorithm>

#include "platform/anim/AnimJson.h"

namespace Engine {
namespace {

using AnimJson::FieldScope;

// Worded to follow "takes" in ReadArg's messages, as in "'SetActive' takes true or false".
const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a text";
        case ArgKind::Object:
            return "an object name";
    }
    return "";
}

// Good for one document: the latest time starts at 0 and is never reset. FieldScope objects on the
// stack keep the context's field name in step with the value being read, so the extent of each
// scope decides what an error points at.
class TimelineReader {
public:
    TimelineReader(TimelineAsset& out, LoadContext& ctx) : out_(out), ctx_(ctx) {}

    // The duration can only be settled after both lists, since any track or signal may hold the
    // latest time.
    void Read(const Json& doc) {
        AnimJson::CheckKeys(doc, {"duration", "tracks", "signals"}, ctx_);
        if (doc.contains("tracks")) {
            FieldScope at(ctx_, "tracks");
            if (!doc["tracks"].is_array()) ctx_.Fail("expected a list of tracks");
            for (size_t i = 0; i < doc["tracks"].size(); ++i) {
                FieldScope in(ctx_, i);
                ReadTrack(doc["tracks"][i]);
            }
        }
        if (doc.contains("signals")) {
            FieldScope at(ctx_, "signals");
            if (!doc["signals"].is_array()) ctx_.Fail("expected a list of signals");
            for (size_t i = 0; i < doc["signals"].size(); ++i) {
                FieldScope in(ctx_, i);
                // The index doubles as the signal's place in `signals`: ReadSignal appends exactly
                // one entry per call or fails.
                ReadSignal(doc["signals"][i], static_cast<int>(i));
            }
        }
        // Without an authored duration the timeline ends at its latest time: a span ending at 2
        // and a signal at 3.5 give 3.5, and a document with no times gives 0.
        out_.duration = latest_;
        if (doc.contains("duration")) {
            FieldScope at(ctx_, "duration");
            out_.duration = AnimJson::Time(doc["duration"], ctx_);
            // Equal is allowed, so a cue may sit exactly at the end. With a duration of 5, a key
            // at 6 fails.
            if (out_.duration < latest_) {
                // The error should point at the entry that lies too late, not at "duration", so
                // the name saved by Note replaces the current one.
                ctx_.fieldName = latestField_;
                ctx_.Fail("lies beyond the timeline's duration of " + doc["duration"].dump() +
                          " seconds");
            }
        }
        // Cues at one time fire in file order, tracks before signals.
        std::stable_sort(out_.cues.begin(), out_.cues.end(), [](const auto& a, const auto& b) {
            if (a.time != b.time) return a.time < b.time;
            // False sorts before true, so clips come before signals. Animation and audio cues
            // compare equal here, and the stable sort leaves them as they were added: an audio
            // track listed above an animation track fires first at the same time.
            return (a.kind == TimelineCue::Kind::Signal) < (b.kind == TimelineCue::Kind::Signal);
        });
    }

private:
    // Call it while the scope of the field that holds `time` is still open, because it copies the
    // current field name. On a tie the first field met is kept.
    void Note(double time) {
        if (time > latest_) {
            latest_ = time;
            latestField_ = ctx_.fieldName;
        }
    }

    template <class T>
    void NoteCurve(const AnimCurve<T>& curve, const char* key) {
        // Also keeps the size() - 1 below from wrapping around on a curve without keys.
        if (curve.Empty()) return;
        FieldScope at(ctx_, key);
        // Keys do not go back in time, so the last one stands for the whole curve. With three keys
        // the name noted ends in index 2.
        FieldScope last(ctx_, curve.keys.size() - 1);
        Note(curve.EndTime());
    }

    std::string Target(const Json& track) {
        const Json& t = AnimJson::Require(track, "target", ctx_);
        FieldScope at(ctx_, "target");
        std::string name = AnimJson::Text(t, ctx_);
        // A lone "/" is a path with no object in it, so it is refused like an empty name.
        if (name.empty() || name == "/") ctx_.Fail("a target names a scene object");
        return name;
    }

    PostPlayback ReadPost(const Json& track) {
        if (!track.contains("postPlayback")) return PostPlayback::Keep;
        FieldScope at(ctx_, "postPlayback");
        std::string s = AnimJson::Text(track["postPlayback"], ctx_);
        if (s == "keep") return PostPlayback::Keep;
        if (s == "revert") return PostPlayback::Revert;
        // There is no return after this, so the function relies on Fail throwing. The checks
        // throughout this reader do the same and carry on as if the value were good.
        ctx_.Fail("expected \"keep\" or \"revert\", found " + track["postPlayback"].dump());
    }

    // The type is read first because it decides which keys the track may have; each reader below
    // checks its own set.
    void ReadTrack(const Json& track) {
        AnimJson::RequireObject(track, ctx_);
        const Json& typeJson = AnimJson::Require(track, "type", ctx_);
        std::string type;
        {
            // The braces close this scope before a track reader runs; otherwise "type" would be
            // part of the name of each field read there.
            FieldScope at(ctx_, "type");
            type = AnimJson::Text(typeJson, ctx_);
        }
        if (type == "activation") {
            ReadActivation(track);
        } else if (type == "transform") {
            ReadTransform(track);
        } else if (type == "animation") {
            ReadAnimation(track);
        } else if (type == "audio") {
            ReadAudio(track);
        } else {
            FieldScope at(ctx_, "type");
            ctx_.Fail(
                "expected \"activation\", \"transform\", \"animation\" or \"audio\", found \"" +
                type + "\"");
        }
    }

    void ReadActivation(const Json& track) {
        AnimJson::CheckKeys(track, {"type", "target", "spans", "postPlayback"}, ctx_);
        ActivationTrack t;
        t.target = Target(track);
        t.postPlayback = ReadPost(track);
        const Json& spans = AnimJson::Require(track, "spans", ctx_);
        FieldScope at(ctx_, "spans");
        if (!spans.is_array()) ctx_.Fail("expected a list of spans [[start, end], ...]");
        for (size_t i = 0; i < spans.size(); ++i) {
            FieldScope in(ctx_, i);
            const Json& s = spans[i];
            if (!s.is_array() || s.size() != 2)
                ctx_.Fail("expected a span [start, end], found " + s.dump());
            ActivationTrack::Span span{AnimJson::Time(s[0], ctx_), AnimJson::Time(s[1], ctx_)};
            // Only a backward span is refused. One such as [2, 2] loads, though ActiveAt finds it
            // active only when it lies at the timeline's end.
            if (span.end < span.start) ctx_.Fail("a span ends before it starts");
            // Spans may touch: [0, 2] then [2, 3] loads, [0, 2] then [1, 3] fails. Comparing with
            // the previous span is enough, as those before it are already in order.
            if (!t.spans.empty() && span.start < t.spans.back().end)
                ctx_.Fail("spans must not overlap or go back in time");
            // The end alone will do, since it is never before the start.
            Note(span.end);
            t.spans.push_back(span);
        }
        out_.activationTracks.push_back(std::move(t));
    }

    void ReadTransform(const Json& track) {
        AnimJson::CheckKeys(track,
                            {"type", "target", "space", "interpolation", "position", "rotation",
                             "scale", "postPlayback"},
                            ctx_);
        TransformTrack t;
        t.target = Target(track);
        t.postPlayback = ReadPost(track);
        if (track.contains("space")) {
            FieldScope at(ctx_, "space");
            std::string s = AnimJson::Text(track["space"], ctx_);
            if (s == "world")
                t.space = TrackSpace::World;
            else if (s == "local")
                t.space = TrackSpace::Local;
            else
                ctx_.Fail("expected \"world\" or \"local\", found " + track["space"].dump());
        }
        Interpolation interp = Interpolation::Linear;
        if (track.contains("interpolation")) {
            FieldScope at(ctx_, "interpolation");
            interp = ReadInterpolation(track["interpolation"], ctx_);
        }
        // The track has one interpolation, shared by its three curves.
        t.position.interpolation = t.rotation.interpolation = t.scale.interpolation = interp;
        // Reads one optional curve; an absent key leaves it empty. The inner scope has to close
        // before NoteCurve, which opens its own for the same key, or the key would stand twice in
        // the noted name.
        auto read = [&](const char* key, auto& curve) {
            if (!track.contains(key)) return;
            {
                FieldScope at(ctx_, key);
                ReadCurve(curve, track[key], ctx_);
            }
            NoteCurve(curve, key);
        };
        read("position", t.position);
        read("rotation", t.rotation);
        read("scale", t.scale);
        if (t.position.Empty() && t.rotation.Empty() && t.scale.Empty())
            ctx_.Fail("a transform track keys at least one of position, rotation or scale");
        out_.transformTracks.push_back(std::move(t));
    }

    // Shared by animation and audio tracks: it reads each clip's time and leaves the rest of the
    // item to `readItem`. `clips` belongs to a track the caller has not yet added to the asset, so
    // `trackIndex` must be the place that track is going to take.
    template <class Clip, class ReadItem>
    void ReadClips(const Json& track, std::vector<Clip>& clips, TimelineCue::Kind kind,
                   int trackIndex, ReadItem readItem) {
        const Json& list = AnimJson::Require(track, "clips", ctx_);
        FieldScope at(ctx_, "clips");
        if (!list.is_array()) ctx_.Fail("expected a list of clips");
        for (size_t i = 0; i < list.size(); ++i) {
            FieldScope in(ctx_, i);
            Clip c;
            {
                const Json& time = AnimJson::Require(list[i], "time", ctx_);
                FieldScope t(ctx_, "time");
                c.time = AnimJson::Time(time, ctx_);
                // Noted inside the "time" scope, so that a late clip is reported by its time
                // field.
                Note(c.time);
            }
            readItem(list[i], c);
            // Must stay ahead of the push_back below: the size before it is the index this clip
            // gets. The second clip of the first audio track becomes track 0, item 1. Indices,
            // unlike pointers, stay right when the vectors grow or the track is moved.
            out_.cues.push_back({c.time, kind, trackIndex, static_cast<int>(clips.size())});
            clips.push_back(std::move(c));
        }
    }

    void ReadAnimation(const Json& track) {
        AnimJson::CheckKeys(track, {"type", "target", "clips"}, ctx_);
        AnimationTrack t;
        t.target = Target(track);
        // The track's future index, taken before it is added. It holds because nothing adds to
        // animationTracks until the push_back at the end.
        int index = static_cast<int>(out_.animationTracks.size());
        ReadClips(track, t.clips, TimelineCue::Kind::Animation, index,
                  [&](const Json& item, AnimationTrack::Clip& c) {
                      AnimJson::CheckKeys(item, {"time", "state"}, ctx_);
                      const Json& state = AnimJson::Require(item, "state", ctx_);
                      FieldScope at(ctx_, "state");
                      // The state name is kept as written; whether an animator has such a state is
                      // not checked at this point.
                      c.state = AnimJson::Text(state, ctx_);
                  });
        out_.animationTracks.push_back(std::move(t));
    }

    void ReadAudio(const Json& track) {
        AnimJson::CheckKeys(track, {"type", "target", "clips", "stopWithTimeline"}, ctx_);
        AudioTrack t;
        t.target = Target(track);
        if (track.contains("stopWithTimeline")) {
            FieldScope at(ctx_, "stopWithTimeline");
            t.stopWithTimeline = AnimJson::Bool(track["stopWithTimeline"], ctx_);
        }
        // As for animation tracks, but counted in audioTracks: the two kinds are numbered
        // separately, and a cue's kind tells which list its track index refers to.
        int index = static_cast<int>(out_.audioTracks.size());
        ReadClips(track, t.clips, TimelineCue::Kind::Audio, index,
                  [&](const Json& item, AudioTrack::Clip& c) {
                      AnimJson::CheckKeys(item, {"time", "clip"}, ctx_);
                      const Json& clip = AnimJson::Require(item, "clip", ctx_);
                      FieldScope at(ctx_, "clip");
                      c.clip = AnimJson::Text(clip, ctx_);
                      if (c.clip.empty()) ctx_.Fail("a clip names a sound resource");
                  });
        out_.audioTracks.push_back(std::move(t));
    }

    // With a component, the method is looked up on that registered type. Without one, the call
    // goes to the object itself, `type` stays null and only SetActive is accepted.
    void ReadSignal(const Json& j, int index) {
        AnimJson::CheckKeys(j, {"time", "target", "component", "method", "arg", "enabled"}, ctx_);
        TimelineSignal s;
        {
            const Json& time = AnimJson::Require(j, "time", ctx_);
            FieldScope at(ctx_, "time");
            s.time = AnimJson::Time(time, ctx_);
            Note(s.time);
        }
        s.target = Target(j);
        std::string method;
        {
            const Json& m = AnimJson::Require(j, "method", ctx_);
            FieldScope at(ctx_, "method");
            method = AnimJson::Text(m, ctx_);
        }
        if (j.contains("component")) {
            std::string component;
            {
                FieldScope at(ctx_, "component");
                component = AnimJson::Text(j["component"], ctx_);
                // The registry is asked while loading, so a component type registered later is
                // reported as unknown.
                s.type = Registry::Global().Find(component);
                if (!s.type || !s.type->isComponent)
                    ctx_.Fail("no component type named '" + component + "'");
            }
            // The name was read above, but it can only be looked up once the type is known. The
            // scope is opened again so that an unknown method is reported at "method".
            FieldScope at(ctx_, "method");
            s.method = s.type->FindMethod(method);
            if (!s.method) ctx_.Fail(component + " has no method '" + method + "'");
        } else {
            // Static because the signal keeps a pointer to it, which must stay valid long after
            // this call. All signals without a component share it.
            static const MethodInfo setActive{
                "SetActive", ArgKind::Bool, [](Object& o, const MethodArg& a) {
                    // The cast to a reference throws std::bad_cast when the object is not a
                    // SceneObject.
                    dynamic_cast<SceneObject&>(o).SetActive(MethodArgOf<bool>::Get(a));
                }};
            FieldScope at(ctx_, "method");
            if (method != "SetActive")
                ctx_.Fail("a signal without a component can only call SetActive, not '" + method +
                          "'");
            s.method = &setActive;
        }
        // Needs s.method, which both branches above have set by now.
        ReadArg(j, s);
        if (j.contains("enabled")) {
            FieldScope at(ctx_, "enabled");
            s.enabled = AnimJson::Bool(j["enabled"], ctx_);
        }
        // Signals belong to no track, so the track index is just 0 and `index` points into
        // `signals`.
        out_.cues.push_back({s.time, TimelineCue::Kind::Signal, 0, index});
        out_.signals.push_back(std::move(s));
    }

    // Checks the authored argument against the kind the method takes and stores it. A method
    // without an argument and no "arg" leaves the signal's default in place.
    void ReadArg(const Json& j, TimelineSignal& s) {
        const ArgKind kind = s.method->arg;
        if (!j.contains("arg")) {
            // A call that takes an argument and is given none is almost always a slip.
            if (kind != ArgKind::None) {
                FieldScope at(ctx_, "arg");
                ctx_.Fail("missing: '" + s.method->name + "' takes " + ArgKindName(kind));
            }
            return;
        }
        FieldScope at(ctx_, "arg");
        const Json& a = j["arg"];
        // The cases only record whether the JSON type fits, so that a mismatch of any kind ends in
        // the one message below.
        bool ok = true;
        switch (kind) {
            case ArgKind::None:
                // Any "arg" is wrong here, even null, since the key is present.
                ok = false;
                break;
            case ArgKind::Bool:
                ok = a.is_boolean();
                if (ok) s.arg = a.get<bool>();
                break;
            case ArgKind::Int:
                // A whole number written as 3.0 is a floating-point value in JSON terms and is
                // refused; 3 is accepted.
                ok = a.is_number_integer();
                if (ok) s.arg = Detail::ReadInt(a, ctx_);
                break;
            case ArgKind::Float:
                // Takes integers as well, so 3 and 3.5 both suit a number argument.
                ok = a.is_number();
                if (ok) s.arg = Detail::ReadFloat(a, ctx_);
                break;
            case ArgKind::String:
                ok = a.is_string();
                if (ok) s.arg = a.get<std::string>();
                break;
            case ArgKind::Object:
                ok = a.is_string() && !a.get<std::string>().empty();
                // Only the name is stored and `arg` is left alone: the asset is shared and holds
                // no scene objects.
                if (ok) s.objectArg = a.get<std::string>();
                break;
        }
        if (!ok)
            ctx_.Fail("'" + s.method->name + "' takes " + ArgKindName(kind) + ", found " +
                      a.dump());
    }

    TimelineAsset& out_;
    LoadContext& ctx_;
    // The latest time met so far, and below it the field it came from, for the duration error.
    double latest_ = 0;
    std::string latestField_;
};

}  // namespace

// With spans [0, 2] and [4, 5] and a duration of 5, it is true at 1.9, false at 2, and true at 5
// because the second span reaches the end. A span [4, 4.5] would be over by then. Where two spans
// touch, the later one holds at the shared moment, so there is no gap. No spans means inactive
// throughout.
bool ActivationTrack::ActiveAt(double time, double duration) const {
    for (const Span& s : spans) {
        if (time >= s.start && (time < s.end || (time >= duration && s.end >= duration)))
            return true;
    }
    return false;
}

std::shared_ptr<TimelineAsset> TimelineAsset::Parse(const Json& doc, const std::string& file) {
    auto timeline = std::make_shared<TimelineAsset>();
    LoadContext ctx(file);
    // An error leaves from here, so the caller never receives a half-filled timeline.
    ctx.Guard([&] { TimelineReader(*timeline, ctx).Read(doc); });
    return timeline;
}

std::shared_ptr<TimelineAsset> TimelineAsset::LoadFile(const std::filesystem::path& file,
                                                       const std::string& displayName) {
    // Errors name the file by `displayName`, both while it is read and while it is parsed.
    return Parse(AnimJson::ReadFile(file, displayName), displayName);
}

}  // namespace Engine
