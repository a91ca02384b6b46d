/*
 * Builds an AnimController from JSON and computes the weights for blending its motions. Parse
 * hands the document to a ControllerReader, which resolves names as it goes: parameters to
 * indices, object paths to entries in one shared binding list, and clip names to shared clips. The
 * Find methods serve both this reading and later lookups by name or id. BlendWeights stands apart
 * from the parsing and works on plain points.
 */
#include "platform/anim/AnimController.h"

#include <algorithm>
#include <limits>
#include <map>

#include "platform/anim/AnimJson.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ModelClip.h"

namespace Engine {
namespace {

using AnimJson::FieldScope;

// Lives for one Parse call and writes straight into the controller it was given. FieldScope
// objects track the place in the document, so that a failure can name the field. The readers rely
// on Fail not returning: several use a looked-up value right after the check that rejects a
// missing one.
class ControllerReader {
public:
    ControllerReader(AnimController& out, LoadContext& ctx) : out_(out), ctx_(ctx) {}

    // The order matters, not the order of keys in the file. Clips and blends look up parameters,
    // states and layers look up named clips, and the default state is searched among the states
    // already read.
    void Read(const Json& doc) {
        AnimJson::CheckKeys(doc, {"parameters", "clips", "states", "defaultState", "layers"}, ctx_);
        if (doc.contains("parameters")) ReadParameters(doc["parameters"]);
        if (doc.contains("clips")) {
            FieldScope at(ctx_, "clips");
            AnimJson::RequireObject(doc["clips"], ctx_);
            for (auto& [name, clip] : doc["clips"].items()) {
                FieldScope in(ctx_, name);
                named_[name] = ReadClip(clip, name);
            }
        }
        const Json& states = AnimJson::Require(doc, "states", ctx_);
        {
            FieldScope at(ctx_, "states");
            AnimJson::RequireObject(states, ctx_);
            if (states.empty()) ctx_.Fail("a controller needs at least one state");
            for (auto& [name, state] : states.items()) {
                FieldScope in(ctx_, name);
                out_.states.push_back(ReadState(state, name));
            }
        }
        if (doc.contains("layers")) ReadLayers(doc["layers"]);
        if (doc.contains("defaultState")) {
            FieldScope at(ctx_, "defaultState");
            std::string name = AnimJson::Text(doc["defaultState"], ctx_);
            const AnimState* s = out_.FindState(name);
            if (!s) ctx_.Fail("no state named '" + name + "'");
            // FindState returns a pointer into the vector, so the distance from its start is the
            // state's index.
            out_.defaultState = static_cast<int>(s - out_.states.data());
        } else if (out_.states.size() > 1) {
            FieldScope at(ctx_, "defaultState");
            ctx_.Fail("missing: a controller with more than one state names its default state");
        }
    }

private:
    void ReadParameters(const Json& j) {
        FieldScope at(ctx_, "parameters");
        AnimJson::RequireObject(j, ctx_);
        for (auto& [name, value] : j.items()) {
            FieldScope in(ctx_, name);
            AnimParameter p;
            p.name = name;
            p.id = Animator::StringToHash(name);
            p.defaultValue = static_cast<float>(AnimJson::Number(value, ctx_));
            // Parameters are found by hash alone, so two names with one hash would be
            // indistinguishable at run time.
            if (out_.FindParameter(p.id) >= 0) ctx_.Fail("two parameter names share one id");
            out_.parameters.push_back(p);
        }
    }

    // Compares the name as well as the hash: an undeclared name that happens to share a declared
    // parameter's id must fail rather than drive the wrong parameter.
    int Parameter(const Json& j) {
        std::string name = AnimJson::Text(j, ctx_);
        int index = out_.FindParameter(Animator::StringToHash(name));
        if (index < 0 || out_.parameters[index].name != name)
            ctx_.Fail("no parameter named '" + name + "' is declared under \"parameters\"");
        return index;
    }

    // Gives each distinct path one index, shared by all clips of the controller. Reading "Arm",
    // "Leg", "Arm" into an empty list yields 0, 1, 0. Entries are only appended, so indices
    // already stored in tracks stay valid.
    int Binding(const std::string& path) {
        auto it = std::find(out_.bindings.begin(), out_.bindings.end(), path);
        if (it != out_.bindings.end()) return static_cast<int>(it - out_.bindings.begin());
        out_.bindings.push_back(path);
        return static_cast<int>(out_.bindings.size()) - 1;
    }

    // A model's clip, its tracks on the objects at `under` (relative to the animator).
    void AppendModel(AnimClip& clip, const std::string& reference, const std::string& under) {
        try {
            // The callback puts the model's paths into the same binding list as the hand-written
            // tracks. A load error from the model is reported again through this document's
            // context, at the field that named it.
            AppendModelClip(
                reference, under, [this](const std::string& path) { return Binding(path); }, clip);
        } catch (const LoadError& e) {
            ctx_.Fail(e.what());
        }
    }

    // Combines up to three sources in one clip: a model's clip, keyed tracks and parameter curves.
    // `last` follows the latest end time among them and becomes the length unless one is given. A
    // 2 s model with a track ending at 2.5 s makes a 2.5 s clip; an explicit length of 3 extends
    // it, while 2.4 fails.
    std::shared_ptr<const AnimClip> ReadClip(const Json& j, const std::string& name) {
        AnimJson::CheckKeys(j, {"length", "tracks", "parameters", "model", "path"}, ctx_);
        auto clip = std::make_shared<AnimClip>();
        clip->name = name;
        double last = 0;
        if (j.contains("model")) {
            std::string under;
            if (j.contains("path")) {
                FieldScope at(ctx_, "path");
                under = AnimJson::Text(j["path"], ctx_);
            }
            FieldScope at(ctx_, "model");
            AppendModel(*clip, AnimJson::Text(j["model"], ctx_), under);
            last = clip->length;
        } else if (j.contains("path")) {
            FieldScope at(ctx_, "path");
            ctx_.Fail("\"path\" places a model's clip; this clip names no \"model\"");
        }
        if (j.contains("tracks")) {
            FieldScope at(ctx_, "tracks");
            if (!j["tracks"].is_array()) ctx_.Fail("expected a list of tracks");
            for (size_t i = 0; i < j["tracks"].size(); ++i) {
                FieldScope in(ctx_, i);
                clip->tracks.push_back(ReadTrack(j["tracks"][i], last));
            }
        }
        if (j.contains("parameters")) {
            FieldScope at(ctx_, "parameters");
            AnimJson::RequireObject(j["parameters"], ctx_);
            for (auto& [param, keys] : j["parameters"].items()) {
                FieldScope in(ctx_, param);
                AnimParameterTrack t;
                // Wraps the key in Json to reuse the lookup, which also rejects undeclared names.
                t.parameter = Parameter(Json(param));
                ReadCurve(t.curve, keys, ctx_);
                last = std::max(last, t.curve.EndTime());
                clip->parameters.push_back(std::move(t));
            }
        }
        clip->length = last;
        if (j.contains("length")) {
            FieldScope at(ctx_, "length");
            clip->length = AnimJson::Time(j["length"], ctx_);
            if (clip->length < last) ctx_.Fail("the clip is shorter than its last key");
        }
        return clip;
    }

    // Raises `last` to the latest key it reads and never lowers it, so the caller can pass the
    // same variable through every track. A track without a path binds the empty path.
    AnimClipTrack ReadTrack(const Json& j, double& last) {
        AnimJson::CheckKeys(j, {"path", "interpolation", "position", "rotation", "scale", "active"},
                            ctx_);
        AnimClipTrack t;
        std::string path;
        if (j.contains("path")) {
            FieldScope at(ctx_, "path");
            path = AnimJson::Text(j["path"], ctx_);
        }
        t.binding = Binding(path);
        Interpolation interp = Interpolation::Linear;
        if (j.contains("interpolation")) {
            FieldScope at(ctx_, "interpolation");
            interp = ReadInterpolation(j["interpolation"], ctx_);
        }
        t.position.interpolation = t.rotation.interpolation = t.scale.interpolation = interp;
        // An on/off value has nothing in between, so the track's chosen interpolation does not
        // apply to it.
        t.active.interpolation = Interpolation::Step;
        bool any = false;
        auto read = [&](const char* key, auto& curve) {
            if (!j.contains(key)) return;
            FieldScope at(ctx_, key);
            ReadCurve(curve, j[key], ctx_);
            last = std::max(last, curve.EndTime());
            any = true;
        };
        read("position", t.position);
        read("rotation", t.rotation);
        read("scale", t.scale);
        read("active", t.active);
        if (!any) ctx_.Fail("a track keys at least one of position, rotation, scale or active");
        return t;
    }

    // Accepts a model clip reference, a name from "clips" or an inline clip object. The reference
    // test comes first, so a named clip whose name has that form cannot be reached by it. Named
    // clips are shared between their users, whereas each model reference builds a new clip. `name`
    // is used only for an inline clip.
    std::shared_ptr<const AnimClip> ClipRef(const Json& j, const std::string& name) {
        if (j.is_string() && IsModelClipReference(j.get<std::string>())) {
            auto clip = std::make_shared<AnimClip>();
            clip->name = j.get<std::string>();
            AppendModel(*clip, clip->name, "");
            return clip;
        }
        if (j.is_string()) {
            auto it = named_.find(j.get<std::string>());
            if (it == named_.end())
                ctx_.Fail("no clip named '" + j.get<std::string>() + "' under \"clips\"");
            return it->second;
        }
        return ReadClip(j, name);
    }

    AnimState ReadState(const Json& j, const std::string& name) {
        AnimJson::CheckKeys(j, {"clip", "blend", "loop", "speed"}, ctx_);
        AnimState s;
        s.name = name;
        if (j.contains("loop")) {
            FieldScope at(ctx_, "loop");
            s.loop = AnimJson::Bool(j["loop"], ctx_);
        }
        if (j.contains("speed")) {
            FieldScope at(ctx_, "speed");
            s.speed = static_cast<float>(AnimJson::Number(j["speed"], ctx_));
            // Zero is accepted; only negative speeds are refused.
            if (s.speed < 0) ctx_.Fail("a state's speed cannot be negative");
        }
        // The two tests are equal when both keys are present or both are missing, and either case
        // is an error.
        if (j.contains("clip") == j.contains("blend"))
            ctx_.Fail("a state has either a \"clip\" or a \"blend\"");
        if (j.contains("clip")) {
            FieldScope at(ctx_, "clip");
            s.clip = ClipRef(j["clip"], name);
        } else {
            FieldScope at(ctx_, "blend");
            ReadBlend(j["blend"], s);
        }
        return s;
    }

    void ReadLayers(const Json& j) {
        FieldScope at(ctx_, "layers");
        AnimJson::RequireObject(j, ctx_);
        for (auto& [name, layer] : j.items()) {
            FieldScope in(ctx_, name);
            AnimJson::CheckKeys(layer, {"clip", "weight", "fade"}, ctx_);
            AnimLayer l;
            l.name = name;
            {
                const Json& clip = AnimJson::Require(layer, "clip", ctx_);
                FieldScope c(ctx_, "clip");
                l.clip = ClipRef(clip, name);
                // A clip whose last key is at 0 has length 0 and is refused here, though a state
                // may use one.
                if (l.clip->length <= 0) ctx_.Fail("a layer plays a clip that takes some time");
            }
            if (layer.contains("weight")) {
                FieldScope w(ctx_, "weight");
                l.weight = static_cast<float>(AnimJson::Number(layer["weight"], ctx_));
                if (l.weight < 0 || l.weight > 1) ctx_.Fail("a layer's weight is from 0 to 1");
            }
            if (layer.contains("fade")) {
                FieldScope f(ctx_, "fade");
                l.fade = static_cast<float>(AnimJson::Time(layer["fade"], ctx_));
            }
            out_.layers.push_back(std::move(l));
        }
    }

    // Reads the parameters first, because their number decides how many values each motion's point
    // must have.
    void ReadBlend(const Json& j, AnimState& s) {
        AnimJson::CheckKeys(j, {"parameters", "motions"}, ctx_);
        {
            const Json& params = AnimJson::Require(j, "parameters", ctx_);
            FieldScope at(ctx_, "parameters");
            if (!params.is_array() || params.empty() || params.size() > 2)
                ctx_.Fail("a blend reads one or two parameters, as a list of names");
            for (size_t i = 0; i < params.size(); ++i) {
                FieldScope in(ctx_, i);
                s.blendParameters.push_back(Parameter(params[i]));
            }
        }
        const Json& motions = AnimJson::Require(j, "motions", ctx_);
        FieldScope at(ctx_, "motions");
        if (!motions.is_array() || motions.empty()) ctx_.Fail("a blend needs a list of motions");
        for (size_t i = 0; i < motions.size(); ++i) {
            FieldScope in(ctx_, i);
            const Json& m = motions[i];
            AnimJson::CheckKeys(m, {"clip", "at"}, ctx_);
            AnimMotion motion;
            {
                const Json& clip = AnimJson::Require(m, "clip", ctx_);
                FieldScope c(ctx_, "clip");
                // An inline clip gets its name from the state and its place: the second motion of
                // "walk" becomes "walk[1]".
                motion.clip = ClipRef(clip, s.name + "[" + std::to_string(i) + "]");
            }
            const Json& point = AnimJson::Require(m, "at", ctx_);
            FieldScope p(ctx_, "at");
            const size_t dims = s.blendParameters.size();
            // With one parameter, both 0.5 and [0.5] are accepted, and y stays 0. With two, only a
            // list of two numbers will do.
            if (dims == 1 && point.is_number()) {
                motion.at = {static_cast<float>(AnimJson::Number(point, ctx_)), 0};
            } else if (point.is_array() && point.size() == dims) {
                motion.at.x = static_cast<float>(AnimJson::Number(point[0], ctx_));
                if (dims == 2) motion.at.y = static_cast<float>(AnimJson::Number(point[1], ctx_));
            } else {
                ctx_.Fail("expected a point with one value per blend parameter, found " +
                          point.dump());
            }
            for (auto& other : s.motions) {
                // BlendWeights needs distinct points: two at the same place would not limit each
                // other, and both would take weight.
                if (other.at == motion.at) ctx_.Fail("two motions of a blend sit at one point");
            }
            s.motions.push_back(motion);
        }
    }

    AnimController& out_;
    LoadContext& ctx_;
    std::map<std::string, std::shared_ptr<const AnimClip>> named_;
};

}  // namespace

// The result points into `states`, so adding a state may invalidate it. Null means that no state
// has the name.
const AnimState* AnimController::FindState(std::string_view name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

int AnimController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// Takes the hashed id, not the name, and returns -1 when nothing matches.
int AnimController::FindParameter(int id) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimController> AnimController::Parse(const Json& doc, const std::string& file) {
    auto controller = std::make_shared<AnimController>();
    LoadContext ctx(file);
    // The reader and its name table end with this statement; the clips live on through the shared
    // pointers held by states, motions and layers.
    ctx.Guard([&] { ControllerReader(*controller, ctx).Read(doc); });
    return controller;
}

// displayName, rather than the path on disk, is what both the file reader and the parser are given
// to name the file.
std::shared_ptr<AnimController> AnimController::LoadFile(const std::filesystem::path& file,
                                                         const std::string& displayName) {
    return Parse(AnimJson::ReadFile(file, displayName), displayName);
}

// Each point's weight falls from 1 at the point itself to 0 at a neighbour, measured along the
// line between them; the neighbour that limits it most decides. For points 0, 1 and 3 with p at
// 1.5, the raw values are -0.5, 0.75 and 0.25, giving weights 0, 0.75 and 0.25. Past the ends the
// outermost point takes everything: p at 5 gives 0, 0, 1. No points give an empty list.
void BlendWeights(const std::vector<Vec2>& at, Vec2 p, bool twoDimensional,
                  std::vector<float>& weights) {
    const size_t n = at.size();
    weights.assign(n, 0.0f);
    if (n == 0) return;
    auto point = [&](size_t i) { return twoDimensional ? at[i] : Vec2(at[i].x, 0); };
    // With one parameter y is flattened on both sides, so a stray value cannot affect the
    // distances.
    if (!twoDimensional) p.y = 0;
    float total = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 pi = point(i);
        // A lone point has no neighbour to limit it and gets the full weight.
        float h = n == 1 ? 1.0f : std::numeric_limits<float>::max();
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const Vec2 d = point(j) - pi;
            const float len2 = glm::dot(d, d);
            if (len2 <= 0) continue;
            h = std::min(h, 1.0f - glm::dot(p - pi, d) / len2);
        }
        weights[i] = std::max(h, 0.0f);
        total += weights[i];
    }
    if (total > 0) {
        // Raw values need not sum to 1. For points (0,0), (1,0) and (0,1) with p at (0.5,0.5),
        // each gets 0.5, and dividing by 1.5 makes each a third.
        for (float& w : weights) w /= total;
        return;
    }
    // Cannot happen for distinct points; fall back to the nearest one rather than to nothing.
    size_t best = 0;
    // The strict comparison lets the earlier point win a tie.
    for (size_t i = 1; i < n; ++i) {
        if (glm::length(point(i) - p) < glm::length(point(best) - p)) best = i;
    }
    weights[best] = 1.0f;
}

}  // namespace Engine
