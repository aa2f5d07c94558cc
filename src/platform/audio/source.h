// An audio source on a scene object: clip, volume, pitch, loop, play-on-start, play, stop.
#pragma once

#include "platform/audio/audio.h"
#include "platform/object.h"

namespace plat {

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool play_on_start = true;
    bool spatial = false;

    // Restarts the clip from its beginning; a clip still being made starts once it is ready.
    void play();
    void stop();
    bool is_playing() const;
    // Pushes changed volume/pitch to a playing voice.
    void apply();

    void on_enable() override;
    void on_disable() override;

private:
    uint32_t voice_ = 0;  // the mixer's
    bool started_once_ = false;
};

// Plays `clip` once at `position` with no source to manage.
void play_clip_at_point(const AudioClip& clip, const vec3& position, float volume = 1.0f);

}  // namespace plat
