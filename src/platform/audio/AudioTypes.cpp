/*
 * Makes audio usable from authored data: it installs the WAV loader for clips, then binds the JSON
 * names of AudioSource's fields and methods to its members. Plain fields are bound directly, while
 * numeric ones pass through ReadRanged, which reports values outside their limits. These limits
 * cover authored data only; code that sets a field directly bypasses them, which is why the mix
 * clamps volume and blend again.
 */
#include "platform/audio/AudioTypes.h"

#include <sstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AuthoredValues.h"
#include "platform/core/Registry.h"

namespace Engine {
namespace {

// Stream formatting keeps messages short: 3 prints as "3", where std::to_string would give
// "3.000000".
std::string Num(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// A float field that refuses authored values outside [lo, hi].
template <float AudioSource::*Member>
void ReadRanged(AudioSource& s, const Json& j, LoadContext& ctx, float lo, float hi, bool openLow) {
    float v = 0;
    FieldCodec<float>::Read(v, j, ctx);
    // `openLow` shuts out the lower bound itself: volume 0 is accepted, but pitch 0 fails with
    // "must be above 0 up to 3, not 0".
    if (v > hi || v < lo || (openLow && v == lo)) {
        ctx.Fail("must be " + std::string(openLow ? "above " : "from ") + Num(lo) + " up to " +
                 Num(hi) + ", not " + Num(v));
    }
    s.*Member = v;
}

}  // namespace

void RegisterAudioTypes(Registry& registry) {
    Resources::RegisterLoader(typeid(AudioClip), {".wav"},
                              [](const std::string& path, const std::filesystem::path& file) {
                                  std::shared_ptr<Asset> clip = AudioClip::LoadWav(file);
                                  // LoadWav is given only the file, so the resource path is filled
                                  // in here; AudioSystem::Start passes it on to the backend as
                                  // clipPath.
                                  clip->path = path;
                                  return clip;
                              });
    // The loader above is registered on every call, the component types once per registry.
    if (registry.Find("AudioSource")) return;
    registry.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .FieldFn("volume",
                 [](AudioSource& s, const Json& j, LoadContext& c) {
                     ReadRanged<&AudioSource::volume>(s, j, c, 0, 1, false);
                 })
        .FieldFn("pitch",
                 [](AudioSource& s, const Json& j, LoadContext& c) {
                     // Zero is refused because a voice's clock advances by pitch times frame time,
                     // so at 0 it would never reach the clip's end.
                     ReadRanged<&AudioSource::pitch>(s, j, c, 0, 3, true);
                 })
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .FieldFn("spatialBlend",
                 [](AudioSource& s, const Json& j, LoadContext& c) {
                     ReadRanged<&AudioSource::spatialBlend>(s, j, c, 0, 1, false);
                 })
        .FieldFn("minDistance",
                 [](AudioSource& s, const Json& j, LoadContext& c) {
                     ReadRanged<&AudioSource::minDistance>(s, j, c, 0, 1e6f, false);
                 })
        .FieldFn("maxDistance",
                 [](AudioSource& s, const Json& j, LoadContext& c) {
                     // Checked apart from minDistance, so the two may cross; the mix then drops
                     // from full volume to silence just past minDistance.
                     ReadRanged<&AudioSource::maxDistance>(s, j, c, 0, 1e6f, true);
                 })
        .Field("mute", &AudioSource::mute)
        .FieldFn("group",
                 [](AudioSource& s, const Json& j, LoadContext& c) {
                     s.group = Authored::Choice<AudioGroup>(
                         j, c, {{"effects", AudioGroup::Effects}, {"music", AudioGroup::Music}});
                 })
        .Method("SetClip",
                static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::SetClip))
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("PlayOneShot",
                static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::PlayOneShot));
    // It has no fields to bind: the mix takes position and facing from the object's Transform.
    registry.Component<AudioListener>("AudioListener");
}

}  // namespace Engine
