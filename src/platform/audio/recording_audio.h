// The headless sound backend: records every play and stop, keeps voices "playing" for the clip's
// length at its pitch, and gives the microphone a synthetic signal.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace plat {

class RecordingAudio : public AudioBackend {
public:
    struct Played {
        std::string clip;
        AudioCategory category = AudioCategory::sound;
        VoiceParams params;
        double at = 0;  // real clock when it started
    };
    std::vector<Played> played;
    std::vector<std::string> stopped;
    // Each pause (true) and resume (false), in order.
    std::vector<bool> pauses;
    bool microphone_present = true;
    // A capture that starts and is then refused at the next update, as a browser's prompt does.
    bool microphone_refused_later = false;

    VoiceId play(const AudioClip& clip, const VoiceParams& params) override;
    void stop(VoiceId voice) override;
    bool is_playing(VoiceId voice) const override;
    void set_params(VoiceId voice, const VoiceParams& params) override;
    void update(float real_dt) override;
    void set_paused(bool paused) override;
    bool paused() const { return paused_; }

    bool start_capture(int seconds, int rate) override;
    void end_capture() override;
    bool capturing() const override { return capturing_; }
    bool capture_failed() const override { return capture_failed_; }
    AudioClip captured_clip() const override { return captured_; }

    int count(const std::string& clip) const;
    // The settings a live voice of `clip` plays with now (the latest one started); null if none plays.
    const VoiceParams* playing(const std::string& clip) const;

private:
    struct Voice {
        AudioClip clip;
        VoiceParams params;
        double left = 0;  // seconds of playback left
    };
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    double clock_ = 0;
    bool paused_ = false;
    bool capturing_ = false;
    bool capture_failed_ = false;
    int capture_rate_ = 44100;
    size_t capture_limit_ = 0;
    std::vector<float> capture_;
    AudioClip captured_;
};

}  // namespace plat
