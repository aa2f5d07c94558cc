/*
 * Keeps the game's voices under its own ids and ties each to a backend voice once its clip is
 * ready. play() starts a voice at once or leaves it waiting with playing at 0; update() later
 * starts those and drops the ones the backend has finished. Parameters reach the backend through
 * heard(), so a mute holds on start and on later changes alike.
 */
#include "platform/audio/mixer.h"

#include "platform/audio/baker.h"

namespace plat {

void Mixer::set_backend(AudioBackend* backend) {
    backend_ = backend;
    voices_.clear();
}

VoiceParams Mixer::heard(const Voice& voice) const {
    VoiceParams p = voice.params;
    // Only the copy is silenced; the stored volume is what unmuting brings back.
    if (muted(voice.clip->category)) p.volume = 0;
    return p;
}

void Mixer::start(Voice& voice) {
    if (backend_) voice.playing = backend_->play(voice.clip, heard(voice));
}

Mixer::VoiceId Mixer::play(const AudioClip& clip, const VoiceParams& params) {
    VoiceId id = next_++;
    // After id 4294967295 the counter wraps to 0, which is skipped because AudioSource takes 0 for
    // no voice.
    if (next_ == 0) next_ = 1;
    if (!clip) return id;  // nothing to hear; is_playing says false
    Voice& voice = voices_[id];
    voice.clip = clip;
    voice.params = params;
    if (!clip->ready()) {
        if (wait_for_clips_) {
            ClipBaker::shared().hurry(clip);
            return id;
        }
        // Runs the clip's remaining steps on this thread, so start below has samples to hand over.
        ClipBaker::shared().finish(clip);
    }
    start(voice);
    return id;
}

void Mixer::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (it->second.playing && backend_) backend_->stop(it->second.playing);
    voices_.erase(it);
}

bool Mixer::is_playing(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    return !it->second.playing || (backend_ && backend_->is_playing(it->second.playing));
}

void Mixer::set_params(VoiceId voice, const VoiceParams& params) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.params = params;
    if (it->second.playing && backend_) backend_->set_params(it->second.playing, heard(it->second));
}

void Mixer::set_muted(AudioCategory category, bool muted) {
    muted_[size_t(category)] = muted;
    if (!backend_) return;
    for (auto& [id, voice] : voices_)
        if (voice.playing && voice.clip->category == category) backend_->set_params(voice.playing, heard(voice));
}

void Mixer::update() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->second;
        if (!voice.playing && voice.clip->ready()) start(voice);
        if (voice.playing && !(backend_ && backend_->is_playing(voice.playing))) it = voices_.erase(it);
        else ++it;
    }
}

}  // namespace plat
