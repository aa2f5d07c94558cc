#include "backend/al/al_audio.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdio>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/log.h"

namespace plat {

namespace {

// A voice id is a 24-bit serial (never 0) over the 8-bit slot + 1; slot 0 means "no voice", which
// is what a silent backend hands out.
constexpr uint32_t slot_bits = 8;
// Also the largest pool size, as slot + 1 must fit in these bits. Serial 1 in voices_[2] makes (1
// << 8) | 3 = 259.
constexpr uint32_t slot_mask = (1u << slot_bits) - 1;
constexpr uint32_t serial_limit = (1u << (32 - slot_bits)) - 1;

constexpr int min_capture_rate = 4000, max_capture_rate = 192000;
constexpr int max_capture_seconds = 120;
// Samples per read from the microphone, which bounds scratch_ while draining a long backlog.
constexpr size_t capture_chunk = 4096;

// OpenAL has one current context per process.
const AlAudio* active_instance = nullptr;

// Needed before clamping, because a NaN passes through std::clamp unchanged and an infinite volume
// would survive std::max.
float finite_or(float x, float fallback) {
    return std::isfinite(x) ? x : fallback;
}
bool finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Out-of-range samples saturate instead of wrapping: 2.0 gives 32767 and -1.0 gives -32767. NaN
// and infinity become silence, since lrint has no defined result for them.
int16_t to_pcm16(float x) {
    if (!std::isfinite(x)) return 0;
    return int16_t(std::lrint(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

// The preset AL_STOPPED makes a query that writes nothing read as a finished source.
ALint source_state(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Paused counts: only the game's pause pauses a source, and it comes back.
bool source_playing(ALuint source) {
    ALint state = source_state(source);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// The sound libraries under OpenAL write their own lines to stderr when a device is missing (nine
// of them, at start and at each microphone try); the game says it once in its own words. stderr is
// pointed at /dev/null only while a device opens.
class QuietStderr {
public:
    QuietStderr() {
#ifndef __EMSCRIPTEN__
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) restore();
        if (null >= 0) ::close(null);
#endif
    }
    ~QuietStderr() { restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    void restore() {
#ifndef __EMSCRIPTEN__
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
#endif
    }
    [[maybe_unused]] int saved_ = -1;
};

}  // namespace

AlAudio::AlAudio(AlAudioDef def) : def_(std::move(def)) {}

// Capture is closed separately because it can run with no output context, in which case shutdown()
// returns at once.
AlAudio::~AlAudio() {
    close_capture();
    shutdown();
}

// --- Device and pool ------------------------------------------------------------------------------

bool AlAudio::init() {
    if (context_) return true;
    init_tried_ = true;
    assert(!active_instance && "only one AlAudio may be open at a time");
    if (active_instance) {
        log_error("[audio] init: another sound backend is open");
        return false;
    }
    {
        QuietStderr quiet;
        device_ = alcOpenDevice(def_.device.empty() ? nullptr : def_.device.c_str());
    }
    if (device_) context_ = alcCreateContext(device_, nullptr);
    if (context_ && !alcMakeContextCurrent(context_)) {
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (!context_) {
        if (device_) alcCloseDevice(device_);
        device_ = nullptr;
        if (!device_logged_) log_error("[audio] no audio device: sound off");
        device_logged_ = true;
        return false;
    }
    active_instance = this;

    alGetError();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    const int wanted = std::clamp(def_.voices, 1, int(slot_mask));
    for (int i = 0; i < wanted; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;  // the device's own limit
        alSourcef(source, AL_REFERENCE_DISTANCE, def_.reference_distance);
        alSourcef(source, AL_MAX_DISTANCE, def_.max_distance);
        alSourcef(source, AL_ROLLOFF_FACTOR, def_.rolloff);
        voices_.emplace_back().source = source;
    }
    if (voices_.empty()) {
        log_error("[audio] init: the device gave no sound sources");
        shutdown();
        return false;
    }
    return true;
}

// The order matters: sources let go of their buffers before these are deleted, AL objects go while
// the context is still current, and the device closes after its context. The early return also
// keeps an instance that never opened from clearing another one's active_instance. serial_ is
// kept, so ids do not restart if init() is called again.
void AlAudio::shutdown() {
    if (!context_) return;
    for (Voice& v : voices_) {
        release(v);
        alDeleteSources(1, &v.source);
    }
    voices_.clear();
    for (Buffer& b : buffers_) alDeleteBuffers(1, &b.buffer);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    active_instance = nullptr;
}

AlAudio::Voice* AlAudio::find(VoiceId voice) {
    return const_cast<Voice*>(static_cast<const AlAudio*>(this)->find(voice));
}

// The low bits pick the slot, then the whole id is compared, so an old id whose slot now plays
// something else finds nothing. Slot 0 and an empty pool also give null.
const AlAudio::Voice* AlAudio::find(VoiceId voice) const {
    uint32_t slot = voice & slot_mask;
    if (slot == 0 || slot > voices_.size()) return nullptr;
    const Voice& v = voices_[slot - 1];
    return v.id == voice ? &v : nullptr;
}

// A free voice if there is one; else the oldest one-shot, since a cut loop would stay silent
// until its owner noticed; else the oldest loop.
size_t AlAudio::pick_voice() const {
    // The pool size serves as "no one-shot found". With every source busy and start counts 5
    // (loop), 7 and 9 (one-shots), index 1 is returned although the loop is older.
    size_t oldest_shot = voices_.size(), oldest = 0;
    for (size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        // A voice that ended since the last update() counts as free here, so nothing audible is
        // cut in its place.
        if (v.id == 0 || !source_playing(v.source)) return i;
        if (!v.loop && (oldest_shot == voices_.size() || v.started < voices_[oldest_shot].started))
            oldest_shot = i;
        if (v.started < voices_[oldest].started) oldest = i;
    }
    return oldest_shot < voices_.size() ? oldest_shot : oldest;
}

// Detaches the buffer before dropping the clip, so an unused buffer can always be deleted.
void AlAudio::release(Voice& v) {
    if (v.id == 0 && !v.clip) return;
    // OpenAL refuses to change the buffer of a playing or paused source, so the stop has to come
    // first.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.id = 0;
    v.clip.reset();
    v.loop = false;
}

namespace {
// The engine's world is left-handed (facing +z, +x is on the right, as on the screen); OpenAL's is
// right-handed. Mirroring z keeps what is heard on the side where it is seen.
vec3 to_al(vec3 p) { return {p.x, p.y, -p.z}; }
}  // namespace

// Writes every parameter on each call, so a reused source keeps nothing from its previous sound.
// OpenAL rejects negative gain and non-positive pitch, hence the limits.
void AlAudio::apply(const Voice& v, const VoiceParams& params) const {
    alSourcef(v.source, AL_GAIN, std::max(0.0f, finite_or(params.volume, 1.0f)));
    alSourcef(v.source, AL_PITCH, std::clamp(finite_or(params.pitch, 1.0f), 1.0f / 64.0f, 16.0f));
    alSourcei(v.source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    // A non-positional voice sits on the listener, so it is neither panned nor attenuated.
    alSourcei(v.source, AL_SOURCE_RELATIVE, params.positional ? AL_FALSE : AL_TRUE);
    // A positional voice with a non-finite position is placed at the world origin. For a
    // non-positional one, zero is the offset from the listener.
    vec3 at = params.positional && finite(params.position) ? to_al(params.position) : vec3(0.0f);
    alSource3f(v.source, AL_POSITION, at.x, at.y, at.z);
}

// --- Buffers --------------------------------------------------------------------------------------

ALuint AlAudio::buffer_for(const AudioClip& clip) {
    // Matches by shared pointer and not by content: two clips with equal samples get two buffers.
    for (const Buffer& b : buffers_)
        if (b.clip == clip) return b.buffer;
    // An empty clip is not an error: it plays as silence, and play() returns an id with slot 0.
    if (clip->samples.empty()) return 0;
    // The byte count is passed as a signed int, so a clip can hold at most INT_MAX / 2 =
    // 1073741823 samples.
    if (clip->sample_rate <= 0 || clip->samples.size() > size_t(INT_MAX) / sizeof(int16_t)) {
        log_error("[audio] play: clip '" + clip->name + "' has a bad rate or length");
        return 0;
    }
    scratch_.resize(clip->samples.size());
    std::transform(clip->samples.begin(), clip->samples.end(), scratch_.begin(), to_pcm16);
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() == AL_NO_ERROR)
        alBufferData(buffer, AL_FORMAT_MONO16, scratch_.data(), ALsizei(scratch_.size() * sizeof(int16_t)),
                     clip->sample_rate);
    if (alGetError() != AL_NO_ERROR) {
        log_error("[audio] play: could not load clip '" + clip->name + "'");
        if (buffer) alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_.push_back({clip, buffer});
    return buffer;
}

// A buffer whose clip nobody else holds (a finished recording, say) can never be asked for again.
void AlAudio::prune_buffers() {
    for (size_t i = 0; i < buffers_.size();) {
        // A count of 1 is the cache's own reference. A voice using the clip holds another, so a
        // buffer still attached to a source is not picked.
        if (buffers_[i].clip.use_count() == 1) {
            alGetError();
            alDeleteBuffers(1, &buffers_[i].buffer);
            if (alGetError() == AL_NO_ERROR) {
                // The last entry fills the gap, and i stays put so that the moved entry is
                // examined too. If the deletion failed, the entry remains and is tried again on
                // the next update().
                buffers_[i] = std::move(buffers_.back());
                buffers_.pop_back();
                continue;
            }
        }
        ++i;
    }
}

// --- Playback -------------------------------------------------------------------------------------

AudioBackend::VoiceId AlAudio::play(const AudioClip& clip, const VoiceParams& params) {
    serial_ = serial_ % serial_limit + 1;
    VoiceId id = serial_ << slot_bits;
    if (!context_) return init_tried_ ? id : 0;
    if (!clip) {
        log_error("[audio] play: no clip");
        return id;
    }
    ALuint buffer = buffer_for(clip);
    if (!buffer) return id;

    size_t slot = pick_voice();
    Voice& v = voices_[slot];
    release(v);
    id |= VoiceId(slot + 1);
    alSourcei(v.source, AL_BUFFER, ALint(buffer));
    v.id = id;
    v.clip = clip;
    v.started = ++plays_;
    v.loop = params.loop;
    apply(v, params);
    alSourcePlay(v.source);
    if (paused_) alSourcePause(v.source);  // waits for the pause to end, from its start
    return id;
}

void AlAudio::set_paused(bool paused) {
    if (paused == paused_) return;
    // Recorded even without a context, so that voices started later still begin paused.
    paused_ = paused;
    if (!context_) return;
    for (Voice& v : voices_) {
        if (v.id == 0) continue;
        ALint state = source_state(v.source);
        // A source that has stopped is left alone in both directions; playing it on resume would
        // start the finished sound again.
        if (paused && state == AL_PLAYING) alSourcePause(v.source);
        else if (!paused && state == AL_PAUSED) alSourcePlay(v.source);
    }
}

void AlAudio::stop(VoiceId voice) {
    if (Voice* v = find(voice)) release(*v);
}

bool AlAudio::is_playing(VoiceId voice) const {
    const Voice* v = find(voice);
    return v && source_playing(v->source);
}

void AlAudio::set_params(VoiceId voice, const VoiceParams& params) {
    if (Voice* v = find(voice)) {
        apply(*v, params);
        v->loop = params.loop;
    }
}

// Voices are released before pruning, so a finished sound's clip reference is gone and its buffer
// can be deleted in the same call. Capture is drained outside the context check because it needs
// no output device.
void AlAudio::update(float real_dt) {
    if (context_) {
        for (Voice& v : voices_)
            if (v.id != 0 && !source_playing(v.source)) release(v);
        prune_buffers();
    }
    if (capture_) drain_capture();
}

void AlAudio::set_listener(const vec3& position, const vec3& forward) {
    if (!context_) return;
    vec3 at = to_al(finite(position) ? position : vec3(0.0f));
    // A zero or non-finite direction falls back to +z, avoiding a division by zero in normalize.
    vec3 ahead = to_al(finite(forward) && glm::length(forward) > 1e-6f ? glm::normalize(forward) : vec3(0, 0, 1));
    // Looking straight up or down, world up cannot be the listener's up; any perpendicular will do.
    vec3 up = std::abs(ahead.y) < 0.999f ? vec3(0, 1, 0) : vec3(0, 0, ahead.y < 0 ? -1.0f : 1.0f);
    // OpenAL wants the forward vector first, then up. They need not be perpendicular, but must not
    // be parallel.
    const ALfloat orientation[6] = {ahead.x, ahead.y, ahead.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, at.x, at.y, at.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

// --- Microphone -----------------------------------------------------------------------------------

bool AlAudio::start_capture(int seconds, int rate) {
    close_capture();  // a new recording replaces one still running
    capture_failed_ = false;
    if (seconds <= 0 || seconds > max_capture_seconds || rate < min_capture_rate || rate > max_capture_rate) {
        log_error("[audio] start_capture: bad length " + std::to_string(seconds) + " s or rate " +
                  std::to_string(rate) + " Hz");
        return false;
    }
    // One second of headroom in the device, so a slow frame loses nothing.
    {
        QuietStderr quiet;
        capture_ = alcCaptureOpenDevice(def_.capture_device.empty() ? nullptr : def_.capture_device.c_str(),
                                        ALCuint(rate), AL_FORMAT_MONO16, ALCsizei(rate));
    }
    if (!capture_) {
        if (!mic_logged_) log_error("[audio] no microphone: recording off");
        mic_logged_ = true;
        return false;
    }
    alcCaptureStart(capture_);
    capture_rate_ = rate;
    capture_limit_ = size_t(seconds) * size_t(rate);
    recorded_.clear();
    recorded_.reserve(std::min(capture_limit_, size_t(rate) * 10));
    captured_any_ = true;
    recorded_dirty_ = true;
    return true;
}

void AlAudio::drain_capture() {
    ALCint available = 0;
    alcGetError(capture_);
    alcGetIntegerv(capture_, ALC_CAPTURE_SAMPLES, 1, &available);
    // A browser opens the device at once and asks for the microphone afterwards: a refusal shows
    // here, as a device that is no longer valid.
    if (alcGetError(capture_) == ALC_INVALID_DEVICE) {
        // The player said no: a fact to note, not a fault.
        if (!mic_logged_) log_info("[audio] microphone refused: recording off");
        mic_logged_ = true;
        capture_failed_ = true;
        close_capture();
        return;
    }
    // Some devices report more than was asked for; never read past the recording's length.
    size_t wanted = std::min(size_t(std::max(available, 0)), capture_limit_ - recorded_.size());
    while (wanted > 0) {
        size_t n = std::min(wanted, capture_chunk);
        scratch_.resize(n);
        alcCaptureSamples(capture_, scratch_.data(), ALCsizei(n));
        for (int16_t s : scratch_) recorded_.push_back(float(s) / 32768.0f);
        wanted -= n;
        recorded_dirty_ = true;
    }
    if (recorded_.size() >= capture_limit_) {
        close_capture();
        return;
    }
#ifdef ALC_CONNECTED
    if (alcIsExtensionPresent(capture_, "ALC_EXT_disconnect")) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(capture_, ALC_CONNECTED, 1, &connected);
        if (!connected) {
            log_error("[audio] capture: microphone unplugged, recording ended");
            close_capture();
        }
    }
#endif
}

void AlAudio::end_capture() {
    // Samples that arrived since the last update() are fetched before the device closes, or the
    // end of the recording would be lost.
    if (!capture_) return;
    drain_capture();
    close_capture();
}

// Closes the device but leaves recorded_ and its rate in place for captured_clip().
void AlAudio::close_capture() {
    if (!capture_) return;
    alcCaptureStop(capture_);
    alcCaptureCloseDevice(capture_);
    capture_ = nullptr;
}

// Copies the recording into a new clip when it has changed, so clips handed out earlier keep their
// contents. Asking during a recording therefore costs a full copy after each drain that added
// samples.
AudioClip AlAudio::captured_clip() const {
    if (!captured_any_) return nullptr;
    if (recorded_dirty_ || !recorded_clip_) {
        auto clip = std::make_shared<ClipData>();
        clip->name = "microphone";
        clip->sample_rate = capture_rate_;
        clip->samples = recorded_;
        recorded_clip_ = std::move(clip);
        recorded_dirty_ = false;
    }
    return recorded_clip_;
}

}  // namespace plat
