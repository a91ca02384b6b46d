/*
 * Makes the animation module known to the engine: how to load its two kinds of asset, and which
 * fields and methods of its components can be reached by name. Each loader passes on the resource
 * path with its extension added, which becomes the file name shown in load errors. The component
 * part runs once per registry.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/AnimController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/core/Registry.h"

namespace Engine {

void RegisterAnimTypes(Registry& registry) {
    // Loaders live in a process-wide table; registering them again changes nothing.
    Resources::RegisterLoader(typeid(AnimController), {".anim.json"},
                              [](const std::string& path, const std::filesystem::path& file) {
                                  return AnimController::LoadFile(file, path + ".anim.json");
                              });
    Resources::RegisterLoader(typeid(TimelineAsset), {".timeline.json"},
                              [](const std::string& path, const std::filesystem::path& file) {
                                  return TimelineAsset::LoadFile(file, path + ".timeline.json");
                              });
    // Finding "Animator" stands for both components, so the two must go on being registered
    // together.
    if (registry.Find("Animator")) return;
    registry.Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Method("Play", &Animator::Play);
    // Play is overloaded, so the casts pick one version each, and the one taking a text gets a
    // name of its own.
    registry.Component<TimelinePlayer>("TimelinePlayer")
        .Field("timeline", &TimelinePlayer::timeline)
        .Field("playOnStart", &TimelinePlayer::playOnStart)
        .Field("stopped", &TimelinePlayer::stopped)
        .Method("Play", static_cast<void (TimelinePlayer::*)()>(&TimelinePlayer::Play))
        .Method("PlayTimeline",
                static_cast<void (TimelinePlayer::*)(const std::string&)>(&TimelinePlayer::Play))
        .Method("Pause", &TimelinePlayer::Pause)
        .Method("Resume", &TimelinePlayer::Resume)
        .Method("Stop", &TimelinePlayer::Stop);
}

}  // namespace Engine
