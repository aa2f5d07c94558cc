// The desktop (and web) sound backend on OpenAL: clips play through a fixed pool of sources, the
// microphone records through ALC capture polled once a frame. With no sound device or no
// microphone it logs one line and every call is a harmless no-op: the game goes quiet, not wrong.
// One instance at a time: OpenAL has one current context per process.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace plat {

struct AlAudioDef {
    std::string device;          // output device name; empty for the system's default
    std::string capture_device;  // microphone name; empty for the system's default
    int voices = 32;             // sources in the pool (1..255); when all play, the oldest one-shot is cut
    // Positional voices: full volume up to reference_distance, then inverse-distance falloff that
    // stops falling at max_distance.
    float reference_distance = 2.0f;
    float max_distance = 40.0f;
    float rolloff = 1.0f;
};

class AlAudio : public AudioBackend {
public:
    explicit AlAudio(AlAudioDef def = {});
    ~AlAudio() override;
    AlAudio(const AlAudio&) = delete;
    AlAudio& operator=(const AlAudio&) = delete;

    // Opens the output device and the voice pool. False when there is none (logged once); the
    // backend then stays silent. Until init() succeeds, playback calls do nothing; before it is
    // first called, play() takes no sound (0), so the mixer keeps what is asked for meanwhile and
    // starts it once the device is open (the window opens it after its first frame).
    bool init();
    bool has_sound() const { return context_ != nullptr; }
    // Clips loaded into the device; one whose last holder let go is unloaded by update().
    size_t loaded_clips() const { return buffers_.size(); }

    // --- AudioBackend ---------------------------------------------------------------------------
    VoiceId play(const AudioClip& clip, const VoiceParams& params) override;
    void stop(VoiceId voice) override;
    bool is_playing(VoiceId voice) const override;
    void set_params(VoiceId voice, const VoiceParams& params) override;
    // Frees finished voices and unused buffers, and drains the microphone.
    void update(float real_dt) override;
    void set_listener(const vec3& position, const vec3& forward) override;
    // Pauses the playing sources and plays them on from where they stood.
    void set_paused(bool paused) override;

    // Capture works without an output device: it has its own ALC device.
    bool start_capture(int seconds, int rate) override;
    void end_capture() override;
    bool capturing() const override { return capture_ != nullptr; }
    bool capture_failed() const override { return capture_failed_; }
    // Named "microphone"; null until a capture has started.
    AudioClip captured_clip() const override;

private:
    struct Voice {
        ALuint source = 0;
        VoiceId id = 0;  // 0 while free
        AudioClip clip;  // keeps the buffer's clip alive while the source holds the buffer
        uint64_t started = 0;
        bool loop = false;
    };
    struct Buffer {
        AudioClip clip;
        ALuint buffer = 0;
    };

    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;
    size_t pick_voice() const;
    void release(Voice& v);
    void apply(const Voice& v, const VoiceParams& params) const;
    ALuint buffer_for(const AudioClip& clip);
    void prune_buffers();
    void drain_capture();
    void close_capture();
    void shutdown();

    AlAudioDef def_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::vector<Voice> voices_;
    std::vector<Buffer> buffers_;
    uint32_t serial_ = 0;  // the high 24 bits of voice ids
    uint64_t plays_ = 0;
    bool device_logged_ = false;
    bool init_tried_ = false;
    bool paused_ = false;

    ALCdevice* capture_ = nullptr;
    int capture_rate_ = 44100;
    size_t capture_limit_ = 0;
    bool captured_any_ = false;
    bool mic_logged_ = false;
    bool capture_failed_ = false;
    std::vector<float> recorded_;
    std::vector<int16_t> scratch_;
    mutable AudioClip recorded_clip_;  // rebuilt when the recording grew
    mutable bool recorded_dirty_ = false;
};

}  // namespace plat
