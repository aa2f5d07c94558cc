// Audio clips, the backend interface that plays them, and microphone capture.
// The headless backend records what played; the OpenAL backend plays it for real.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace plat {

// What a clip is to the player, so each kind can be muted on its own (a settings panel's music and
// sounds switches) and tests can tell the menu tune from the sounds of play.
enum class AudioCategory : uint8_t { sound, music };
const char* category_name(AudioCategory category);

// Set once by the thread that makes a clip, read by any; a copy takes the value.
class ReadyFlag {
public:
    explicit ReadyFlag(bool ready = true) : ready_(ready) {}
    ReadyFlag(const ReadyFlag& other) : ready_(other.get()) {}
    ReadyFlag& operator=(const ReadyFlag& other) {
        ready_.store(other.get(), std::memory_order_release);
        return *this;
    }
    bool get() const { return ready_.load(std::memory_order_acquire); }
    void set() { ready_.store(true, std::memory_order_release); }

private:
    std::atomic<bool> ready_;
};

// Mono float samples in -1..1. A clip may exist before its samples do (made later by the
// ClipBaker, audio/baker.h): until ready() nothing may read `samples`; the voice that plays it waits.
struct ClipData {
    std::string name;
    int sample_rate = 44100;
    std::vector<float> samples;
    AudioCategory category = AudioCategory::sound;
    ReadyFlag made{true};
    bool ready() const { return made.get(); }
    float seconds() const {
        return ready() && sample_rate > 0 ? float(samples.size()) / float(sample_rate) : 0.0f;
    }
};
using AudioClip = std::shared_ptr<const ClipData>;

// One playing voice's settings, as the engine hands them to the backend.
struct VoiceParams {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool positional = false;
    vec3 position{0, 0, 0};
};

class AudioBackend {
public:
    using VoiceId = uint32_t;
    virtual ~AudioBackend() = default;
    // Starts the clip from its beginning; returns a voice id, or 0 while the backend cannot take
    // sounds yet (its device still to open): the mixer then holds the sound and asks again.
    virtual VoiceId play(const AudioClip& clip, const VoiceParams& params) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool is_playing(VoiceId voice) const = 0;
    virtual void set_params(VoiceId voice, const VoiceParams& params) = 0;
    // Called once a frame with the real time that passed.
    virtual void update(float real_dt) {}
    virtual void set_listener(const vec3& position, const vec3& forward) {}
    // The game is paused (an ad card, lost focus): every voice holds where it is, and a voice
    // started meanwhile waits too, until the pause ends. Voices keep counting as playing.
    virtual void set_paused(bool paused) {}

    // Microphone: begins capturing from the default device into a clip of `seconds` at `rate`.
    // Returns false (and the game stays silent, not broken) when there is no microphone.
    virtual bool start_capture(int seconds, int rate) = 0;
    virtual void end_capture() = 0;
    virtual bool capturing() const = 0;
    // The capture the last start_capture began was refused or lost afterwards (a browser's
    // permission asked after the start, a microphone unplugged): nothing more will come.
    virtual bool capture_failed() const { return false; }
    // The samples captured so far (the whole buffer once capture ended).
    virtual AudioClip captured_clip() const = 0;
};

}  // namespace plat
