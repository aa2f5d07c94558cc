/*
 * Simulates playback and microphone input without producing sound, keeping logs that can be
 * inspected afterwards. Time moves only through update(), which counts down the voices that play()
 * added and feeds a running capture. A voice that runs out is erased without an entry in the
 * stopped log; only stop() writes there.
 */
#include "platform/audio/recording_audio.h"

#include <cmath>

namespace plat {

AudioBackend::VoiceId RecordingAudio::play(const AudioClip& clip, const VoiceParams& params) {
    played.push_back({clip ? clip->name : std::string(), clip ? clip->category : AudioCategory::sound, params, clock_});
    VoiceId id = next_++;
    // The floor keeps the division finite and positive: a 2 s clip lasts 4 s at pitch 0.5, and 200
    // s at pitch 0 or below.
    double pitch = params.pitch > 0.01f ? params.pitch : 0.01;
    voices_[id] = {clip, params, clip ? clip->seconds() / pitch : 0.0};
    return id;
}

void RecordingAudio::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    stopped.push_back(it->second.clip ? it->second.clip->name : std::string());
    voices_.erase(it);
}

bool RecordingAudio::is_playing(VoiceId voice) const { return voices_.count(voice) != 0; }

void RecordingAudio::set_params(VoiceId voice, const VoiceParams& params) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.params = params;
}

void RecordingAudio::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    pauses.push_back(paused);
}

void RecordingAudio::update(float real_dt) {
    clock_ += real_dt;
    // Pausing freezes the countdowns, while the clock and any capture run on.
    for (auto it = voices_.begin(); !paused_ && it != voices_.end();) {
        it->second.left -= real_dt;
        if (it->second.left <= 0 && !it->second.params.loop) it = voices_.erase(it);
        else ++it;
    }
    // A refusal drops the capture without publishing a clip.
    if (capturing_ && microphone_refused_later) {
        capturing_ = false;
        capture_failed_ = true;
    }
    if (capturing_) {
        // A 220 Hz hum stands in for a voice.
        size_t n = size_t(std::lround(double(real_dt) * capture_rate_));
        for (size_t i = 0; i < n && capture_.size() < capture_limit_; ++i) {
            // Time comes from the samples already stored, so the tone's phase continues across
            // updates.
            double t = double(capture_.size()) / capture_rate_;
            capture_.push_back(float(0.4 * std::sin(2 * M_PI * 220 * t)));
        }
        if (capture_.size() >= capture_limit_) end_capture();
    }
}

bool RecordingAudio::start_capture(int seconds, int rate) {
    capture_failed_ = false;
    if (!microphone_present || seconds <= 0 || rate <= 0) return false;
    capturing_ = true;
    capture_rate_ = rate;
    capture_limit_ = size_t(seconds) * size_t(rate);
    capture_.clear();
    return true;
}

void RecordingAudio::end_capture() {
    if (!capturing_) return;
    capturing_ = false;
    auto clip = std::make_shared<ClipData>();
    clip->name = "microphone";
    clip->sample_rate = capture_rate_;
    // Copied, so the next start_capture() can clear the buffer without touching this clip.
    clip->samples = capture_;
    captured_ = clip;
}

const VoiceParams* RecordingAudio::playing(const std::string& clip) const {
    // Ids grow with each play, so walking backwards meets the latest voice first.
    for (auto it = voices_.rbegin(); it != voices_.rend(); ++it)
        if (it->second.clip && it->second.clip->name == clip) return &it->second.params;
    return nullptr;
}

int RecordingAudio::count(const std::string& clip) const {
    int n = 0;
    for (auto& p : played)
        if (p.clip == clip) ++n;
    return n;
}

}  // namespace plat
