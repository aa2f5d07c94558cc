// The engine's side of sound: every voice the game starts goes through the mixer. It holds a voice
// whose clip is still being made and starts it the moment the clip is ready, and it mutes music and
// sounds each on its own. The backend underneath plays what it is given.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "platform/audio/audio.h"

namespace plat {

class Mixer {
public:
    using VoiceId = uint32_t;

    // Drops every voice (the old backend's ids mean nothing to a new one).
    void set_backend(AudioBackend* backend);

    // Starts the clip from its beginning, now or once it is ready; never returns 0.
    VoiceId play(const AudioClip& clip, const VoiceParams& params);
    void stop(VoiceId voice);
    // Also true while the voice waits for its clip.
    bool is_playing(VoiceId voice) const;
    void set_params(VoiceId voice, const VoiceParams& params);

    // A clip not made yet: by default it is made at once when first played, on the calling thread,
    // so headless runs stay the same; with waiting on (the desktop's worker or the web's slices make
    // the clips) the voice waits and starts in the first frame that finds its clip ready.
    void set_wait_for_clips(bool wait) { wait_for_clips_ = wait; }
    bool waits_for_clips() const { return wait_for_clips_; }

    // A muted category keeps playing at volume 0, so music comes back where it is when unmuted.
    void set_muted(AudioCategory category, bool muted);
    bool muted(AudioCategory category) const { return muted_[size_t(category)]; }

    // Step 1 of the frame, after the backend's update: starts waiting voices whose clip is ready and
    // forgets finished ones.
    void update();
    size_t voices() const { return voices_.size(); }

private:
    struct Voice {
        AudioClip clip;
        VoiceParams params;
        AudioBackend::VoiceId playing = 0;  // 0 while it waits for its clip or the backend
    };
    VoiceParams heard(const Voice& voice) const;
    void start(Voice& voice);

    AudioBackend* backend_ = nullptr;
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    bool wait_for_clips_ = false;
    std::array<bool, 2> muted_{};
};

}  // namespace plat
