/*
 * Stands in for a mixer by keeping one record per play in plays_, while live_ maps each voice
 * still playing to its record. Update moves the clock and adds the elapsed time to the unpaused
 * voices; the other calls use the time it last set. Stopping a voice removes it from live_ but
 * leaves its record as history.
 */
#include "platform/audio/SilentAudioBackend.h"

namespace Engine {

void SilentAudioBackend::StartVoice(const VoiceStart& start) {
    PlayRecord r;
    r.id = start.id;
    r.clipPath = start.clipPath;
    r.sourceName = start.sourceName;
    r.startTime = start.startTime;
    r.loop = r.loopNow = start.loop;
    r.oneShot = start.oneShot;
    r.volume = r.lastVolume = start.volume;
    r.lastPan = start.pan;
    r.pitch = start.pitch;
    plays_.push_back(std::move(r));
    // An index is kept rather than a pointer, since plays_ may move its records as it grows.
    live_[start.id] = {plays_.size() - 1, now_};
}

SilentAudioBackend::LiveVoice* SilentAudioBackend::Live(VoiceId id) {
    auto it = live_.find(id);
    return it == live_.end() ? nullptr : &it->second;
}

void SilentAudioBackend::StopVoice(VoiceId id) {
    LiveVoice* v = Live(id);
    if (!v) return;
    PlayRecord& r = plays_[v->index];
    if (!r.paused) r.playedSeconds += now_ - v->lastTick;
    r.playing = false;
    r.paused = false;
    live_.erase(id);
}

void SilentAudioBackend::SetVoicePaused(VoiceId id, bool paused) {
    LiveVoice* v = Live(id);
    if (!v) return;
    PlayRecord& r = plays_[v->index];
    if (r.paused == paused) return;
    if (paused) r.playedSeconds += now_ - v->lastTick;
    // Set on resuming too, so the paused gap is left out: paused at 2 s and resumed at 5 s, the
    // voice counts on from 5.
    v->lastTick = now_;
    r.paused = paused;
}

void SilentAudioBackend::SetVoiceLoop(VoiceId id, bool loop, double) {
    if (LiveVoice* v = Live(id)) plays_[v->index].loopNow = loop;
}

void SilentAudioBackend::SetVoiceMix(VoiceId id, float volume, float pan) {
    if (LiveVoice* v = Live(id)) {
        plays_[v->index].lastVolume = volume;
        plays_[v->index].lastPan = pan;
    }
}

void SilentAudioBackend::Update(double realTime) {
    now_ = realTime;
    for (auto& [id, v] : live_) {
        PlayRecord& r = plays_[v.index];
        if (r.paused) continue;
        r.playedSeconds += now_ - v.lastTick;
        v.lastTick = now_;
    }
}

std::vector<PlayRecord> SilentAudioBackend::PlaysOf(std::string_view sourceName) const {
    std::vector<PlayRecord> out;
    for (auto& r : plays_) {
        if (r.sourceName == sourceName) out.push_back(r);
    }
    return out;
}

// Live voices are found through the map; ended ones need a search of the history, newest first.
const PlayRecord* SilentAudioBackend::Find(VoiceId id) const {
    if (auto it = live_.find(id); it != live_.end()) return &plays_[it->second.index];
    for (size_t i = plays_.size(); i-- > 0;) {
        if (plays_[i].id == id) return &plays_[i];
    }
    return nullptr;
}

int SilentAudioBackend::PlayingCount() const {
    return static_cast<int>(live_.size());
}

void SilentAudioBackend::ClearEnded() {
    std::vector<PlayRecord> kept;
    for (auto& r : plays_) {
        if (!r.playing) continue;
        // Records shift down as ended ones go, so each live index is rewritten to the slot the
        // record is about to take. This relies on a record being marked playing exactly while its
        // voice is in live_.
        live_[r.id].index = kept.size();
        kept.push_back(std::move(r));
    }
    plays_ = std::move(kept);
}

}  // namespace Engine
