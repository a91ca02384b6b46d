/*
 * Turns one animation of a .glb model into tracks of an AnimClip. The reference is split at its
 * last '#', the model is loaded, and the animation's channels are regrouped so that one track
 * gathers the position, rotation and scale keys of a node. Tracks are added to what the clip
 * already holds.
 */
#include "platform/anim/ModelClip.h"

#include <algorithm>
#include <map>

#include "platform/core/Registry.h"
#include "platform/model/ModelAsset.h"

namespace Engine {

// Only the part before the last '#' is checked: "models/Ron.glb#walk" passes, "walk" does not, and
// "Ron.glb#" passes with an empty clip name.
bool IsModelClipReference(std::string_view reference) {
    const size_t hash = reference.rfind('#');
    return hash != std::string_view::npos && reference.substr(0, hash).ends_with(".glb");
}

void AppendModelClip(std::string_view reference, const std::string& under,
                     const std::function<int(const std::string&)>& binding, AnimClip& clip) {
    const size_t hash = reference.rfind('#');
    // Must come before the substr calls below: past this check `hash` is a real position, not
    // npos.
    if (!IsModelClipReference(reference))
        throw LoadError("'" + std::string(reference) +
                        "' is not a model clip (\"MODEL.glb#CLIP\")");
    const std::string clipName(reference.substr(hash + 1));
    std::shared_ptr<const ModelAsset> model = ModelAsset::Load(reference.substr(0, hash));
    const ModelAnimation* animation = model->FindAnimation(clipName);
    if (!animation) {
        std::string known;
        for (const ModelAnimation& a : model->animations)
            known += (known.empty() ? "" : ", ") + a.name;
        throw LoadError(model->path + " has no clip '" + clipName + "' (it has " +
                        (known.empty() ? "none" : known) + ")");
    }

    // One track per node, its curves keyed as the file keys them.
    std::map<int, AnimClipTrack> tracks;
    for (const ModelChannel& channel : animation->channels) {
        // `made` is true only for a node's first channel, so the path is resolved and bound once
        // per node however many channels it has.
        auto [it, made] = tracks.try_emplace(channel.node);
        AnimClipTrack& track = it->second;
        if (made) {
            const std::string path = model->NodePath(channel.node);
            track.binding = binding(under.empty() ? path : under + "/" + path);
        }
        const Interpolation interpolation =
            channel.step ? Interpolation::Step : Interpolation::Linear;
        for (size_t k = 0; k < channel.times.size(); ++k) {
            const double time = channel.times[k];
            const Vec4 v = channel.values[k];
            switch (channel.path) {
                case ModelChannelPath::Translation:
                    track.position.keys.push_back({time, Vec3(v)});
                    track.position.interpolation = interpolation;
                    break;
                case ModelChannelPath::Rotation:
                    // The key holds x, y, z, w while Quat takes w first: (0, 0, 0, 1) becomes
                    // Quat(1, 0, 0, 0), no rotation.
                    track.rotation.keys.push_back({time, Quat(v.w, v.x, v.y, v.z)});
                    track.rotation.interpolation = interpolation;
                    break;
                case ModelChannelPath::Scale:
                    track.scale.keys.push_back({time, Vec3(v)});
                    track.scale.interpolation = interpolation;
                    break;
            }
        }
    }
    // The map hands the tracks over by rising node index, whatever the order of the channels.
    for (auto& [node, track] : tracks) clip.tracks.push_back(std::move(track));
    // Never shortens: a clip of 2 seconds stays at 2 after a model clip of 1.5 and grows to 3
    // after one of 3.
    clip.length = std::max(clip.length, static_cast<double>(animation->length));
}

}  // namespace Engine
