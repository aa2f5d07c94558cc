/*
 * Ties a component to one mixer voice, whose id is kept in voice_ with 0 for none; settings are
 * copied out at play() and apply(), so a changed field or position reaches the voice only through
 * those.
 */
#include "platform/audio/source.h"

#include "platform/audio/mixer.h"
#include "platform/engine.h"

namespace plat {

namespace {
VoiceParams params_of(const AudioSource& s) {
    VoiceParams p;
    p.volume = s.volume;
    p.pitch = s.pitch;
    p.loop = s.loop;
    p.positional = s.spatial;
    p.position = s.object().position();
    return p;
}
}  // namespace

void AudioSource::play() {
    auto& audio = engine().mixer();
    // The old voice goes first, even when there is no new clip, so a source never holds two.
    if (voice_) audio.stop(voice_);
    voice_ = 0;
    if (!clip) return;
    voice_ = audio.play(clip, params_of(*this));
}

void AudioSource::stop() {
    if (!voice_) return;
    engine().mixer().stop(voice_);
    voice_ = 0;
}

bool AudioSource::is_playing() const { return voice_ && engine().mixer().is_playing(voice_); }

void AudioSource::apply() {
    if (voice_) engine().mixer().set_params(voice_, params_of(*this));
}

void AudioSource::on_enable() {
    // Enabling again after a disable stays silent: this start happens once per component.
    if (play_on_start && !started_once_) {
        started_once_ = true;
        play();
    }
}

void AudioSource::on_disable() { stop(); }

void play_clip_at_point(const AudioClip& clip, const vec3& position, float volume) {
    if (!clip) return;
    VoiceParams p;
    p.volume = volume;
    p.positional = true;
    p.position = position;
    engine().mixer().play(clip, p);
}

}  // namespace plat
