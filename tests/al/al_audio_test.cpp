// The OpenAL backend through OpenAL Soft's own device-less drivers: the wave writer stands in for a
// sound card (what it writes is what a player would hear), ALSA's "null" device for a microphone.
#include "backend/al/al_audio.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "platform/log.h"

namespace plat {
namespace {

// Each test process (ctest runs them side by side) gets its own config and wave file. OpenAL Soft
// reads its config once, on the first call, so this must run before any test touches it.
class AlEnvironment : public testing::Environment {
public:
    static inline std::string dir, wave_path;

    void SetUp() override {
        dir = testing::TempDir() + "tiptoe_al_" + std::to_string(getpid());
        mkdir(dir.c_str(), 0700);
        wave_path = dir + "/out.wav";
        std::string conf = dir + "/alsoft.conf";
        // Pinned so a user's own OpenAL settings (HRTF, crossfeed) cannot change the panning.
        std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                            << "hrtf = false\ncf_level = 0\n"
                            << "[wave]\nfile = " << wave_path << "\n[alsa]\ncapture = null\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave,alsa", 1);
    }
    void TearDown() override {
        std::remove(wave_path.c_str());
        std::remove((dir + "/alsoft.conf").c_str());
        rmdir(dir.c_str());
    }
};
[[maybe_unused]] testing::Environment* const al_environment =
    testing::AddGlobalTestEnvironment(new AlEnvironment);

// --- What the wave writer wrote -------------------------------------------------------------------

struct Wave {
    int channels = 0;
    std::vector<float> frames;  // interleaved
    float peak(int channel) const {
        float p = 0;
        for (size_t i = size_t(channel); i < frames.size(); i += size_t(channels))
            p = std::max(p, std::abs(frames[i]));
        return p;
    }
    float peak() const { return std::max(peak(0), peak(channels - 1)); }
};

uint32_t le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

// 16-bit PCM or 32-bit float, plain or extensible format.
Wave read_wave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wave w;
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return w;
    int format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= s.size();) {
        std::string id = s.substr(at, 4);
        size_t size = le(s, at + 4, 4), body = at + 8;
        if (id == "fmt ") {
            format = int(le(s, body, 2));
            w.channels = int(le(s, body + 2, 2));
            bits = int(le(s, body + 14, 2));
            if (format == 0xFFFE) format = int(le(s, body + 24, 2));  // the sub-format's first field
        } else if (id == "data") {
            size = std::min(size, s.size() - body);
            for (size_t i = body; i + size_t(bits / 8) <= body + size; i += size_t(bits / 8)) {
                if (format == 1 && bits == 16) w.frames.push_back(float(int16_t(le(s, i, 2))) / 32768.0f);
                if (format == 3 && bits == 32) {
                    uint32_t u = le(s, i, 4);
                    float f;
                    std::memcpy(&f, &u, 4);
                    w.frames.push_back(f);
                }
            }
        }
        at = body + size + (size & 1);
    }
    return w;
}

bool wait_for(const std::function<bool()>& done, double seconds = 5.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Plays one clip to its end on a fresh device; closing the device completes the file.
// Positions are the engine's: facing +z, +x is on the right (as on the screen).
Wave render(const AudioClip& clip, const VoiceParams& params, vec3 listener = {}, vec3 forward = {0, 0, 1}) {
    {
        AlAudio audio;
        EXPECT_TRUE(audio.init());
        audio.set_listener(listener, forward);
        AudioBackend::VoiceId id = audio.play(clip, params);
        EXPECT_TRUE(audio.is_playing(id));
        EXPECT_TRUE(wait_for([&] { return !audio.is_playing(id); }));
    }
    return read_wave(AlEnvironment::wave_path);
}

VoiceParams at(vec3 position) {
    VoiceParams p;
    p.positional = true;
    p.position = position;
    return p;
}

AudioClip blip() {
    return synth::clip_now("collect_cube");
}

// --- Playback -------------------------------------------------------------------------------------

TEST(AlAudio, OutputFollowsVolumeDistanceAndSide) {
    VoiceParams quarter, mute;
    quarter.volume = 0.25f;
    mute.volume = 0.0f;
    const Wave full = render(blip(), {});
    ASSERT_EQ(full.channels, 2);
    EXPECT_GT(full.peak(), 0.25f);
    EXPECT_NEAR(render(blip(), quarter).peak() / full.peak(), 0.25f, 0.05f);
    EXPECT_LT(render(blip(), mute).peak(), 1e-3f);
    EXPECT_NEAR(render(blip(), {}, {100, 0, 0}).peak() / full.peak(), 1.0f, 0.05f)
        << "a non-positional voice goes with the listener";

    const float near = render(blip(), at({0, 0, 1})).peak(), far = render(blip(), at({0, 0, 30})).peak();
    EXPECT_NEAR(near / full.peak(), 1.0f, 0.15f) << "within the reference distance: full volume";
    EXPECT_LT(far, near / 5);

    // Right of a listener facing +z (where the screen shows it); then -x of one that stands further
    // right: on the right when it faces -z, on the left when it faces +z.
    const Wave right = render(blip(), at({5, 0, 0}));
    EXPECT_GT(right.peak(1), 1.5f * right.peak(0)) << "facing +z, +x is on the right";
    const Wave turned = render(blip(), at({5, 0, 0}), {10, 0, 0}, {0, 0, -1});
    EXPECT_GT(turned.peak(1), 1.5f * turned.peak(0)) << "facing -z, -x is on the right";
    const Wave left = render(blip(), at({0, 0, 0}), {10, 0, 0}, {0, 0, 1});
    EXPECT_GT(left.peak(0), 1.5f * left.peak(1)) << "facing +z, -x is on the left";
}

// The pet repeats what it heard with a raised pitch: the voice plays faster and higher.
TEST(AlAudio, RaisedPitchPlaysTheClipFaster) {
    auto tone = std::make_shared<ClipData>();
    tone->name = "tone";
    for (int i = 0; i < 22050; ++i) tone->samples.push_back(0.5f * std::sin(2.0f * 3.14159265f * 300.0f * float(i) / 44100.0f));
    auto loud_frames = [](const Wave& w) {
        size_t n = 0;
        for (size_t i = 0; i < w.frames.size(); i += size_t(w.channels)) n += std::abs(w.frames[i]) > 0.05f;
        return double(n);
    };
    VoiceParams high;
    high.pitch = 1.8f;
    const double normal = loud_frames(render(tone, {})), raised = loud_frames(render(tone, high));
    ASSERT_GT(normal, 10000.0);
    EXPECT_NEAR(raised / normal, 1.0 / 1.8, 0.06);
}

TEST(AlAudio, LoopsPlayOnUntilToldOtherwise) {
    AlAudio audio;
    ASSERT_TRUE(audio.init());
    VoiceParams loop;
    loop.loop = true;
    AudioBackend::VoiceId once = audio.play(blip(), {}), looping = audio.play(blip(), loop);
    ASSERT_NE(once, 0u);
    ASSERT_NE(looping, once);
    EXPECT_TRUE(wait_for([&] { return !audio.is_playing(once); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // more than two lengths of the clip
    audio.update(0.3f);
    EXPECT_TRUE(audio.is_playing(looping));

    audio.set_params(looping, {});  // loop off: it finishes its pass and ends
    EXPECT_TRUE(wait_for([&] { return !audio.is_playing(looping); }));

    looping = audio.play(blip(), loop);
    audio.stop(looping);
    EXPECT_FALSE(audio.is_playing(looping));
    audio.stop(looping);  // twice is harmless
}

TEST(AlAudio, AFullPoolCutsTheOldestOneShotBeforeAnyLoop) {
    AlAudioDef def;
    def.voices = 2;
    AlAudio audio(def);
    ASSERT_TRUE(audio.init());
    VoiceParams loop;
    loop.loop = true;
    AudioClip long_clip = synth::clip_now("menu");
    AudioBackend::VoiceId a = audio.play(blip(), loop), b = audio.play(long_clip, {}),
                          c = audio.play(blip(), loop);
    EXPECT_TRUE(audio.is_playing(a));
    EXPECT_FALSE(audio.is_playing(b));
    EXPECT_TRUE(audio.is_playing(c));

    AudioBackend::VoiceId d = audio.play(blip(), loop);  // only loops left: the oldest goes
    EXPECT_FALSE(audio.is_playing(a));
    EXPECT_TRUE(audio.is_playing(c));
    EXPECT_TRUE(audio.is_playing(d));
    // A stale id must not reach the voice now in its slot.
    audio.stop(a);
    audio.stop(b);
    EXPECT_TRUE(audio.is_playing(c));
    EXPECT_TRUE(audio.is_playing(d));
    EXPECT_EQ(std::set<AudioBackend::VoiceId>({a, b, c, d}).size(), 4u);
}

TEST(AlAudio, ClipsStayLoadedOnlyWhileSomeoneHoldsThem) {
    AlAudio audio;
    ASSERT_TRUE(audio.init());
    auto recording = std::make_shared<ClipData>(*synth::clip_now("menu"));
    AudioBackend::VoiceId first = audio.play(recording, {}), again = audio.play(recording, {});
    audio.play(blip(), {});
    EXPECT_EQ(audio.loaded_clips(), 2u) << "one buffer per clip, however often it plays";

    audio.stop(again);
    recording.reset();
    audio.update(0.016f);
    EXPECT_EQ(audio.loaded_clips(), 2u) << "its first voice still plays it";
    audio.stop(first);
    audio.update(0.016f);
    EXPECT_EQ(audio.loaded_clips(), 1u);

    // A voice that ends by itself lets go of its clip too.
    auto short_one = std::make_shared<ClipData>(*blip());
    audio.play(short_one, {});
    short_one.reset();
    EXPECT_EQ(audio.loaded_clips(), 2u);
    EXPECT_TRUE(wait_for([&] {
        audio.update(0.016f);
        return audio.loaded_clips() == 1;
    }));
}

TEST(AlAudio, BadClipsAndParamsAreRefusedOrMadeSafe) {
    AlAudio audio;
    ASSERT_TRUE(audio.init());
    log().clear();
    auto empty = std::make_shared<ClipData>();
    auto no_rate = std::make_shared<ClipData>(*blip());
    no_rate->sample_rate = 0;
    for (const AudioClip& bad : {AudioClip(), AudioClip(empty), AudioClip(no_rate)}) {
        AudioBackend::VoiceId id = audio.play(bad, {});
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(audio.is_playing(id));
    }
    EXPECT_EQ(log().count("[audio] play: no clip"), 1);
    EXPECT_EQ(log().count("[audio] play: clip 'collect_cube' has a bad rate or length"), 1);

    VoiceParams wild;
    wild.volume = NAN;
    wild.pitch = -3;
    wild.positional = true;
    wild.position = {INFINITY, 0, 0};
    EXPECT_TRUE(audio.is_playing(audio.play(blip(), wild)));
    audio.set_listener({NAN, 0, 0}, {0, 0, 0});

    for (auto [seconds, rate] : {std::pair{0, 44100}, {-1, 44100}, {5, 0}, {5, 100}, {100000, 44100}})
        EXPECT_FALSE(audio.start_capture(seconds, rate)) << seconds << " s at " << rate;
    EXPECT_EQ(log().count("[audio] start_capture: bad length"), 5);
    EXPECT_EQ(log().count("no microphone"), 0);
}

// --- No devices -----------------------------------------------------------------------------------

TEST(AlAudio, WithoutDevicesEveryCallIsAQuietNoOp) {
    AlAudioDef def;
    def.device = "no such device";
    def.capture_device = "no such microphone";
    AlAudio audio(def);
    log().clear();
    EXPECT_FALSE(audio.init());
    EXPECT_FALSE(audio.init());
    EXPECT_FALSE(audio.has_sound());

    AudioBackend::VoiceId a = audio.play(blip(), {}), b = audio.play(blip(), at({1, 2, 3}));
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_FALSE(audio.is_playing(a));
    audio.set_params(a, {});
    audio.stop(b);
    audio.set_listener({1, 0, 0}, {0, 0, 1});
    audio.update(0.016f);

    EXPECT_FALSE(audio.start_capture(2, 44100));
    EXPECT_FALSE(audio.start_capture(2, 44100));
    EXPECT_FALSE(audio.capturing());
    audio.end_capture();
    EXPECT_FALSE(audio.captured_clip());

    EXPECT_EQ(log().count("[audio] no audio device: sound off"), 1);
    EXPECT_EQ(log().count("[audio] no microphone: recording off"), 1);
    EXPECT_EQ(log().lines().size(), 2u);
}

TEST(AlAudio, AnotherDeviceCanOpenOnceTheFirstIsGone) {
    {
        AlAudio first;
        ASSERT_TRUE(first.init());
    }
    AlAudio second;
    EXPECT_TRUE(second.init());
}

// The window opens the device after its first frame: what the game asked for before is held, then
// heard; with no device at all nothing is held for ever.
TEST(AlAudio, ASoundAskedForBeforeTheDeviceOpensIsHeardOnceItDoes) {
    {
        AlAudio audio;
        Mixer mixer;
        mixer.set_backend(&audio);
        const Mixer::VoiceId id = mixer.play(blip(), {});
        mixer.update();
        EXPECT_TRUE(mixer.is_playing(id));
        ASSERT_TRUE(audio.init());
        mixer.update();
        EXPECT_EQ(audio.loaded_clips(), 1u);
        EXPECT_TRUE(wait_for([&] {
            mixer.update();
            return !mixer.is_playing(id);
        }));
        EXPECT_EQ(mixer.voices(), 0u);
    }
    EXPECT_GT(read_wave(AlEnvironment::wave_path).peak(), 0.05f);

    AlAudioDef none;
    none.device = "no such device";
    AlAudio silent(none);
    Mixer mixer;
    mixer.set_backend(&silent);
    const Mixer::VoiceId id = mixer.play(blip(), {});
    EXPECT_FALSE(silent.init());
    mixer.update();
    mixer.update();
    EXPECT_FALSE(mixer.is_playing(id));
    EXPECT_EQ(mixer.voices(), 0u);
}

// --- Microphone -----------------------------------------------------------------------------------

// OpenAL Soft reaches ALSA at run time; libasound2 is only recommended by its package.
bool have_alsa() {
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib) dlclose(lib);
    return lib != nullptr;
}

TEST(AlAudio, RecordsExactlyTheAskedLengthOrLessWhenEndedEarly) {
    if (!have_alsa()) GTEST_SKIP() << "libasound2 is not installed: no null capture device";
    AlAudio audio;  // recording needs no output device
    EXPECT_FALSE(audio.captured_clip());
    ASSERT_TRUE(audio.start_capture(1, 22050));
    EXPECT_TRUE(audio.capturing());
    EXPECT_TRUE(wait_for([&] {
        audio.update(0.016f);
        return !audio.capturing();
    }));
    AudioClip clip = audio.captured_clip();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "microphone");
    EXPECT_EQ(clip->sample_rate, 22050);
    EXPECT_EQ(clip->samples.size(), 22050u);
    for (float x : clip->samples) ASSERT_LE(std::abs(x), 1.0f);
    EXPECT_EQ(audio.captured_clip(), clip) << "an unchanged recording is not copied again";

    ASSERT_TRUE(audio.start_capture(5, 8000));
    audio.end_capture();
    EXPECT_FALSE(audio.capturing());
    EXPECT_LE(audio.captured_clip()->samples.size(), 40000u);
    EXPECT_EQ(audio.captured_clip()->sample_rate, 8000);
}

}  // namespace
}  // namespace plat
