#include "platform/audio/synth.h"

#include "platform/audio/baker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat::synth {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double two_pi = 2 * pi;
constexpr double nyquist_guard = 0.45 * sample_rate;  // partials above this would alias

// Our own noise: <random>'s distributions differ between standard libraries, and the web build must
// sound the same as the desktop.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(s_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * (double(next()) * 0.5 + 0.5); }

private:
    uint32_t s_;
};

size_t frames(double seconds) {
    return size_t(std::lround(std::max(0.0, seconds) * sample_rate));
}
double seconds_at(size_t i) {
    return double(i) / sample_rate;
}
double midi_hz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}
double smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// Smooth rise over `attack`, smooth fall to exactly zero at `length`: no clicks at either end.
double edges(double t, double attack, double length, double release) {
    if (t < 0 || t >= length) return 0;
    double a = attack > 0 ? smooth(t / attack) : 1.0;
    double r = release > 0 ? smooth((length - t) / release) : 1.0;
    return a * r;
}

// A struck sound: edges() with an exponential decay of time constant `decay` after the attack.
double hit(double t, double attack, double decay, double length, double release) {
    double e = edges(t, attack, length, release);
    return e > 0 ? e * std::exp(-std::max(0.0, t - attack) / decay) : 0.0;
}

// Adds fn(t, i) to each sample of `length` seconds from `start` (t and i count from there); cut at the
// buffer's end. Every voice and one-shot below is one of these.
template <class Fn>
void mix_in(std::vector<float>& out, double start, double length, Fn&& fn) {
    const size_t s0 = frames(start), count = frames(length);
    for (size_t i = 0; i < count && s0 + i < out.size(); ++i) out[s0 + i] += float(fn(seconds_at(i), i));
}

// The phase kept in [0, 2π): the same value std::fmod gives (one step below a turn subtracts
// exactly), at a fraction of its cost in the long loops of the music.
inline double wrap_phase(double phase) {
    if (phase >= 0 && phase < 2 * two_pi) return phase >= two_pi ? phase - two_pi : phase;
    return std::fmod(phase, two_pi);
}

// sin of a phase in [0, 2π), folded to ±π/2 and summed to x^11: within 6e-8 (far below a 16-bit
// step) at several times the speed of std::sin, which the music calls millions of times.
inline double phase_sin(double phase) {
    double x = phase > pi ? phase - two_pi : phase;
    if (x > pi / 2) x = pi - x;
    else if (x < -pi / 2) x = -pi - x;
    const double x2 = x * x;
    return x * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880 + x2 * (-1.0 / 39916800))))));
}

// A sine whose frequency may change every sample.
class Sine {
public:
    double phase() const { return phase_; }
    // This sample's value, then on by one sample at `hz`.
    double next(double hz) {
        double v = phase_sin(phase_);
        advance(hz);
        return v;
    }
    void advance(double hz) { phase_ = wrap_phase(phase_ + two_pi * hz / sample_rate); }

private:
    double phase_ = 0;
};

// Second-order filter (the usual audio-cookbook shapes), direct form II transposed.
class Biquad {
public:
    void lowpass(double hz, double q) { set(hz, q, 0); }
    void highpass(double hz, double q) { set(hz, q, 1); }
    void bandpass(double hz, double q) { set(hz, q, 2); }  // 0 dB at the centre
    float run(float x) {
        double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return float(y);
    }

private:
    void set(double hz, double q, int kind) {
        double w = two_pi * std::clamp(hz, 10.0, nyquist_guard) / sample_rate;
        double c = std::cos(w), alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
        if (kind == 0) {
            b0_ = b2_ = (1.0 - c) / 2.0 / a0;
            b1_ = (1.0 - c) / a0;
        } else if (kind == 1) {
            b0_ = b2_ = (1.0 + c) / 2.0 / a0;
            b1_ = -(1.0 + c) / a0;
        } else {
            b0_ = alpha / a0;
            b1_ = 0;
            b2_ = -alpha / a0;
        }
        a1_ = -2.0 * c / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// --- Pitched notes ------------------------------------------------------------------------------------

struct Partial {
    double ratio;  // to the note's frequency
    double amp;
    double decay;  // scales the timbre's decay: higher partials die sooner, as on real strings
};

struct Timbre {
    std::vector<Partial> partials;
    double attack = 0.005, decay = 0.5, release = 0.03;
    // Vibrato depth and bend (the pitch change over the note) are fractions of the pitch.
    double vibrato = 0, vibrato_hz = 5.5, vibrato_delay = 0.15;
    double bend = 0;
};

Timbre lead() {
    return {{{1, 1, 1}, {2, 0.12, 0.6}, {3, 0.3, 0.5}, {5, 0.1, 0.3}}, 0.01, 0.8, 0.04, 0.006};
}
Timbre pluck() {
    return {{{1, 1, 1}, {2, 0.35, 0.5}, {3, 0.12, 0.3}}, 0.003, 0.15, 0.03};
}
Timbre bass() {
    return {{{1, 1, 1}, {2, 0.3, 0.6}, {3, 0.12, 0.4}}, 0.005, 0.5, 0.03};
}
Timbre bell() {
    return {{{1, 1, 1}, {2, 0.35, 0.5}, {3, 0.15, 0.35}, {4.2, 0.08, 0.2}}, 0.002, 0.22, 0.05};
}
Timbre brass() {
    Timbre t{{{1, 1, 1}, {2, 0.6, 1}, {3, 0.4, 0.8}, {4, 0.25, 0.7}, {5, 0.15, 0.6}, {6, 0.08, 0.5}}};
    t.attack = 0.02;
    t.decay = 1.0;
    t.release = 0.06;
    return t;
}

// Adds a note of `length` seconds (release included) starting at `start`; cut at the buffer's end.
void add_note(std::vector<float>& out, double start, double length, double hz, double amp, const Timbre& tb) {
    constexpr size_t max_partials = 8;
    std::array<double, max_partials> phase{}, level{}, fall{};
    const size_t np = std::min(tb.partials.size(), max_partials);
    for (size_t p = 0; p < np; ++p) {
        level[p] = amp * tb.partials[p].amp;
        fall[p] = std::exp(-1.0 / (sample_rate * tb.decay * tb.partials[p].decay));
    }
    if (tb.bend == 0 && tb.vibrato <= 0) {
        // A steady pitch turns each partial by the same angle every sample: a rotation in place of a
        // sine per sample, which is most of the cost of the music.
        std::array<double, max_partials> re{}, im{}, step_re{}, step_im{};
        for (size_t p = 0; p < np; ++p) {
            const double fp = hz * tb.partials[p].ratio;
            if (fp >= nyquist_guard) level[p] = 0;
            re[p] = 1;
            step_re[p] = std::cos(two_pi * fp / sample_rate);
            step_im[p] = std::sin(two_pi * fp / sample_rate);
        }
        mix_in(out, start, length, [&](double t, size_t) {
            double sum = 0;
            for (size_t p = 0; p < np; ++p) {
                sum += level[p] * im[p];
                const double r = re[p] * step_re[p] - im[p] * step_im[p];
                im[p] = re[p] * step_im[p] + im[p] * step_re[p];
                re[p] = r;
                if (t >= tb.attack) level[p] *= fall[p];
            }
            return sum * edges(t, tb.attack, length, tb.release);
        });
        return;
    }
    mix_in(out, start, length, [&](double t, size_t) {
        double f = hz * (1.0 + tb.bend * t / length);
        if (tb.vibrato > 0 && t > tb.vibrato_delay) {
            double since = t - tb.vibrato_delay;
            const double turns = tb.vibrato_hz * since;
            f *= 1.0 + tb.vibrato * std::min(1.0, since / 0.15) * phase_sin(two_pi * (turns - std::floor(turns)));
        }
        double sum = 0;
        for (size_t p = 0; p < np; ++p) {
            double fp = f * tb.partials[p].ratio;
            if (fp < nyquist_guard) sum += level[p] * phase_sin(phase[p]);
            phase[p] = wrap_phase(phase[p] + two_pi * fp / sample_rate);
            if (t >= tb.attack) level[p] *= fall[p];
        }
        return sum * edges(t, tb.attack, length, tb.release);
    });
}

// A sine whose frequency falls from `from` to `to` with time constant `glide`: kicks and thumps.
void add_drop(std::vector<float>& out, double start, double length, double from, double to, double glide,
              double amp, double attack, double decay) {
    Sine osc;
    mix_in(out, start, length, [&](double t, size_t) {
        return amp * osc.next(to + (from - to) * std::exp(-t / glide)) * hit(t, attack, decay, length, 0.02);
    });
}

// Filtered noise burst; `filter` is set up by the caller.
void add_noise(std::vector<float>& out, Noise& noise, Biquad filter, double start, double length, double amp,
               double attack, double decay) {
    mix_in(out, start, length,
           [&](double t, size_t) { return amp * filter.run(noise.next()) * hit(t, attack, decay, length, 0.01); });
}

// --- Finishing ----------------------------------------------------------------------------------------

// Short fades so a one-shot starts and stops at silence whatever its parts did.
void fade_edges(std::vector<float>& s, double in_seconds, double out_seconds) {
    const size_t fi = std::min(s.size(), frames(in_seconds)), fo = std::min(s.size(), frames(out_seconds));
    for (size_t i = 0; i < fi; ++i) s[i] *= float(smooth(double(i) / double(fi)));
    for (size_t i = 0; i < fo; ++i) s[s.size() - 1 - i] *= float(smooth(double(i) / double(fo)));
}

// Scales to a fixed peak, so every clip has a known level and none can clip.
void normalise(std::vector<float>& samples, float peak) {
    float top = 0;
    for (float x : samples) top = std::max(top, std::abs(x));
    if (top > 0) {
        float gain = peak / top;
        for (float& x : samples) x = std::clamp(x * gain, -1.0f, 1.0f);
    }
}

ClipData finish(const char* name, std::vector<float> samples, float peak) {
    normalise(samples, peak);
    ClipData clip;
    clip.name = name;
    clip.sample_rate = sample_rate;
    clip.samples = std::move(samples);
    return clip;
}

// Removes any slow offset (filtered noise bursts leave some), which would thump at start and stop.
void block_dc(std::vector<float>& s) {
    Biquad dc;
    dc.highpass(30, 0.7);
    for (float& x : s) x = dc.run(x);
}

void finish_one_shot(std::vector<float>& samples, float peak) {
    block_dc(samples);
    fade_edges(samples, 0.001, 0.005);
    normalise(samples, peak);
}

ClipData one_shot(const char* name, std::vector<float> samples, float peak) {
    block_dc(samples);
    fade_edges(samples, 0.001, 0.005);
    return finish(name, std::move(samples), peak);
}

using Buffer = std::vector<float>;

// A note as one step of a recipe.
ClipRecipe::Step note_step(double start, double length, double hz, double amp, Timbre tb) {
    return [=](Buffer& s) { add_note(s, start, length, hz, amp, tb); };
}

// A clip small enough to make in one step (well under a millisecond or two).
ClipRecipe whole(const char* name, ClipData (*make)()) {
    ClipRecipe r;
    r.name = name;
    r.then([make](Buffer& s) { s = make().samples; });
    return r;
}

}  // namespace

// --- One-shots ----------------------------------------------------------------------------------------

ClipData ui_click() {
    const double len = 0.045;
    std::vector<float> s(frames(len));
    Noise noise(0xC11C);
    Biquad tick;
    tick.highpass(3000, 0.7);
    Sine osc;
    mix_in(s, 0, len, [&](double t, size_t) {
        double tone = osc.next(900 + 1100 * std::exp(-t / 0.006)) * hit(t, 0.0008, 0.009, len, 0.004);
        double click = 0.5 * tick.run(noise.next()) * hit(t, 0.0002, 0.002, len, 0.004);
        return tone + click;
    });
    return one_shot("click", std::move(s), 0.5f);
}

ClipData collect() {
    const double len = 0.12;
    std::vector<float> s(frames(len));
    Sine osc;
    mix_in(s, 0, len, [&](double t, size_t) {
        const double p = osc.phase();
        double v = std::sin(p) + 0.3 * std::sin(2 * p) + 0.15 * std::sin(3 * p);
        // A quick fifth upwards from C6 makes it sparkle rather than beep.
        osc.advance(midi_hz(84) * std::pow(2.0, 7.0 / 12.0 * smooth(t / 0.03)));
        return v * hit(t, 0.002, 0.05, len, 0.02);
    });
    return one_shot("collect_cube", std::move(s), 0.6f);
}

ClipData footstep() {
    const double len = 0.16;
    std::vector<float> s(frames(len));
    Noise noise(0xF007);
    Biquad soft;
    soft.lowpass(1200, 0.7);
    mix_in(s, 0, len, [&](double t, size_t) {
        double heel = hit(t, 0.002, 0.018, 0.09, 0.01), toe = 0.6 * hit(t - 0.045, 0.002, 0.015, 0.09, 0.01);
        return soft.run(noise.next() * float(heel + toe));
    });
    add_drop(s, 0.0, 0.08, 180, 120, 0.02, 0.2, 0.002, 0.02);
    add_drop(s, 0.045, 0.08, 200, 130, 0.02, 0.1, 0.002, 0.018);
    return one_shot("footstep", std::move(s), 0.6f);
}

ClipData box_thud() {
    const double len = 0.4;
    std::vector<float> s(frames(len));
    Noise noise(0xB0C5);
    // Pitched high enough for a phone's small speaker to carry it.
    add_drop(s, 0.0, len, 240, 85, 0.04, 0.8, 0.001, 0.09);
    Biquad slap, buzz;
    slap.lowpass(1500, 0.7);
    buzz.bandpass(700, 3);
    add_noise(s, noise, slap, 0.0, 0.2, 1.5, 0.0005, 0.02);
    add_noise(s, noise, buzz, 0.04, 0.25, 1.0, 0.005, 0.05);  // the cardboard's own rattle
    return one_shot("box", std::move(s), 0.8f);
}

ClipData eating() {
    const double len = 0.8, bite = 0.18;
    std::vector<float> s(frames(len));
    Noise noise(0xEA7);
    for (double start : {0.0, 0.26, 0.52}) {
        Biquad crunch;
        crunch.bandpass(noise.range(1500, 2500), 0.9);
        // Random grains of a few milliseconds make noise sound broken into crumbs.
        const size_t grain = frames(0.004);
        float gate = 0;
        mix_in(s, start, bite, [&](double t, size_t i) {
            if (i % grain == 0) gate = float(std::pow(noise.range(0, 1), 2.0));
            return 2.0 * crunch.run(noise.next() * gate) * hit(t, 0.004, 0.05, bite, 0.02);
        });
        add_drop(s, start, 0.1, 200, 150, 0.02, 0.3, 0.003, 0.03);
    }
    return one_shot("eat", std::move(s), 0.6f);
}

ClipData shot() {
    const double len = 0.45;
    std::vector<float> s(frames(len));
    Noise noise(0x5407);
    Biquad crack;
    mix_in(s, 0, len, [&](double t, size_t i) {
        if (i % 16 == 0) crack.lowpass(300 + 7000 * std::exp(-t / 0.03), 0.7);
        return 1.5 * crack.run(noise.next()) * hit(t, 0.0005, 0.045, len, 0.05);
    });
    add_drop(s, 0.0, 0.3, 230, 65, 0.025, 0.6, 0.001, 0.07);
    Biquad room;
    room.lowpass(500, 0.7);
    add_noise(s, noise, room, 0.0, len, 0.5, 0.01, 0.15);
    return one_shot("shot", std::move(s), 0.85f);
}

ClipData purchase_chime() {
    const double len = 0.65;
    std::vector<float> s(frames(len));
    add_note(s, 0.0, 0.12, midi_hz(83), 0.7, bell());         // B5
    add_note(s, 0.08, len - 0.08, midi_hz(88), 1.0, bell());  // E6
    return one_shot("buy", std::move(s), 0.6f);
}

ClipRecipe win_recipe() {
    const double len = 1.7, hold = 0.36;
    ClipRecipe r;
    r.name = "win";
    r.frames = frames(len);
    Timbre held = lead();
    held.decay = 0.9;
    Timbre pad = pluck();
    pad.decay = 0.6;
    r.then(note_step(0.00, 0.2, midi_hz(72), 0.5, pluck()));  // C5 E5 G5 up to the top C
    r.then(note_step(0.12, 0.2, midi_hz(76), 0.5, pluck()));
    r.then(note_step(0.24, 0.2, midi_hz(79), 0.5, pluck()));
    r.then(note_step(hold, len - hold, midi_hz(84), 0.45, held));
    r.then(note_step(hold, len - hold, midi_hz(76), 0.25, pad));
    r.then(note_step(hold, len - hold, midi_hz(79), 0.25, pad));
    r.then(note_step(hold, len - hold, midi_hz(48), 0.4, bass()));
    r.then(note_step(0.48, 0.4, midi_hz(91), 0.15, bell()));  // sparkles: G6 C7 E7
    r.then(note_step(0.60, 0.4, midi_hz(96), 0.12, bell()));
    r.then(note_step(0.72, 0.5, midi_hz(100), 0.1, bell()));
    r.then([](Buffer& s) { finish_one_shot(s, 0.75f); });
    return r;
}
ClipData win_jingle() { return bake(win_recipe()); }

ClipRecipe fail_recipe() {
    const double len = 1.45;
    ClipRecipe r;
    r.name = "fail";
    r.frames = frames(len);
    r.then(note_step(0.0, 0.3, midi_hz(67), 0.5, brass()));  // G4 F#4 F4, then a wobbling E4
    r.then(note_step(0.3, 0.3, midi_hz(66), 0.5, brass()));
    r.then(note_step(0.6, 0.3, midi_hz(65), 0.5, brass()));
    Timbre last = brass();
    last.vibrato = 0.02;
    last.vibrato_delay = 0.1;
    last.bend = -0.03;
    last.release = 0.2;
    r.then(note_step(0.9, len - 0.9, midi_hz(64), 0.5, last));
    r.then([](Buffer& s) { finish_one_shot(s, 0.6f); });
    return r;
}
ClipData fail_sting() { return bake(fail_recipe()); }

ClipData star_chime(int n) {
    static constexpr const char* names[] = {"star1", "star2", "star3"};
    static constexpr int notes[] = {84, 88, 91};  // C6 E6 G6: each star a step up the chord
    const int k = std::clamp(n, 1, 3) - 1;
    const double len = 0.55;
    std::vector<float> s(frames(len));
    Timbre ring = bell();
    ring.decay = 0.35;
    add_note(s, 0.0, len, midi_hz(notes[k]), 0.8, ring);
    add_note(s, 0.03, len - 0.03, midi_hz(notes[k] + 12), 0.25, bell());  // a glint an octave up
    return one_shot(names[k], std::move(s), 0.6f);
}

ClipData bottle_down() {
    const double len = 0.35;
    std::vector<float> s(frames(len));
    add_drop(s, 0.0, 0.12, 170, 110, 0.02, 0.5, 0.001, 0.03);  // the bottom meets the stand
    const Timbre glass{{{1, 1, 1}, {2.76, 0.5, 0.5}, {5.4, 0.25, 0.3}}, 0.001, 0.08, 0.03};
    add_note(s, 0.004, len - 0.004, 1900, 0.5, glass);
    add_note(s, 0.07, len - 0.07, 2450, 0.22, glass);  // a lighter second touch as it settles
    return one_shot("place", std::move(s), 0.6f);
}

ClipData glass_smash() {
    const double len = 0.7;
    std::vector<float> s(frames(len));
    Noise noise(0x6145);
    Biquad crack;
    crack.highpass(2500, 0.7);
    add_noise(s, noise, crack, 0.0, 0.25, 1.2, 0.0005, 0.04);
    add_drop(s, 0.0, 0.1, 400, 180, 0.01, 0.3, 0.001, 0.02);
    // Shards: short inharmonic pings scattered over the first half second.
    const Timbre shard{{{1, 1, 1}, {2.3, 0.4, 0.5}, {4.1, 0.2, 0.3}}, 0.0008, 0.05, 0.02};
    for (int k = 0; k < 14; ++k) {
        const double start = noise.range(0.0, 0.45), hz = noise.range(2500, 6000), amp = noise.range(0.15, 0.4);
        add_note(s, start, 0.2, hz, amp, shard);
    }
    return one_shot("smash", std::move(s), 0.7f);
}

ClipData chase_alert() {
    const double len = 0.5;
    std::vector<float> s(frames(len));
    Timbre stab = brass();
    stab.attack = 0.004;
    stab.decay = 0.25;
    stab.release = 0.04;
    add_note(s, 0.0, 0.13, midi_hz(76), 0.6, stab);  // E5 up to a bent-up A5: "hey!"
    stab.bend = 0.03;
    stab.release = 0.12;
    add_note(s, 0.11, len - 0.11, midi_hz(81), 0.7, stab);
    return one_shot("alert", std::move(s), 0.7f);
}

ClipData whoosh() {
    const double len = 0.6;
    std::vector<float> s(frames(len));
    Noise noise(0x3005);
    Biquad band, air;
    air.lowpass(5000, 0.7);
    mix_in(s, 0, len, [&](double t, size_t i) {
        double u = t / len;
        if (i % 16 == 0) band.bandpass(300 * std::pow(8.0, std::sin(pi * u)), 1.4);
        double swell = std::pow(std::sin(pi * std::pow(u, 0.8)), 2.0);
        return air.run(band.run(noise.next())) * swell;
    });
    return one_shot("whoosh", std::move(s), 0.6f);
}

// --- Loops --------------------------------------------------------------------------------------------

ClipRecipe menu_recipe() {
    // 140 beats a minute is a whole 18900 samples a beat, so every note starts on an exact sample.
    constexpr size_t samples_per_beat = sample_rate * 60 / 140;
    static_assert(sample_rate * 60 % 140 == 0);
    constexpr int bars = 8, beats = bars * 4;
    const double beat = double(samples_per_beat) / sample_rate;
    ClipRecipe r;
    r.name = "menu";
    r.category = AudioCategory::music;
    r.frames = samples_per_beat * beats;

    // Every part ends its last note by the loop's end and starts from silence, so the seam is two
    // silent samples side by side. One bar of a part is one step.
    struct Chord {
        int bass;
        std::array<int, 4> arp;
    };
    const Chord c{48, {60, 64, 67, 72}}, g{43, {59, 62, 67, 71}}, am{45, {57, 60, 64, 69}},
        f{41, {57, 60, 65, 69}};
    const std::array<Chord, bars> chords{c, g, am, f, c, g, f, g};
    for (int bar = 0; bar < bars; ++bar) {
        r.then([ch = chords[size_t(bar)], b0 = bar * 4.0, beat](Buffer& s) {
            const std::array<int, 8> arp_order{0, 2, 1, 2, 3, 2, 1, 2};
            for (int k = 0; k < 8; ++k)
                add_note(s, (b0 + 0.5 * k) * beat, 0.5 * beat, midi_hz(ch.arp[size_t(arp_order[size_t(k)])]),
                         0.14, pluck());
            add_note(s, b0 * beat, 1.0 * beat, midi_hz(ch.bass), 0.32, bass());
            add_note(s, (b0 + 1.5) * beat, 0.5 * beat, midi_hz(ch.bass), 0.25, bass());
            add_note(s, (b0 + 2) * beat, 1.0 * beat, midi_hz(ch.bass + 7), 0.3, bass());
            add_note(s, (b0 + 3) * beat, 1.0 * beat, midi_hz(ch.bass + 12), 0.28, bass());
        });
    }

    struct Note {
        double at, beats;
        int midi;
    };
    // One bar a line, over C G Am F C G F G.
    // clang-format off
    static constexpr Note melody[] = {
        {0, .5, 67}, {.5, .5, 72}, {1, .5, 76}, {1.5, .5, 79}, {2, 1, 76}, {3, .5, 74}, {3.5, .5, 72},
        {4, 1, 74}, {5, .5, 71}, {5.5, .5, 74}, {6, 1.5, 79},
        {8, .5, 69}, {8.5, .5, 72}, {9, .5, 76}, {9.5, .5, 81}, {10, 1, 79}, {11, 1, 76},
        {12, .5, 77}, {12.5, .5, 76}, {13, .5, 74}, {13.5, .5, 72}, {14, 1.5, 69},
        {16, .5, 67}, {16.5, .5, 72}, {17, .5, 76}, {17.5, .5, 79}, {18, 1, 84}, {19, .5, 83}, {19.5, .5, 81},
        {20, 1, 79}, {21, .5, 74}, {21.5, .5, 76}, {22, 1.5, 74},
        {24, .5, 72}, {24.5, .5, 74}, {25, .5, 76}, {25.5, .5, 77}, {26, 1, 81}, {27, .5, 79}, {27.5, .5, 77},
        {28, 1, 76}, {29, 1, 74}, {30, 1.5, 71},
    };
    // clang-format on
    for (const Note& n : melody) r.then(note_step(n.at * beat, n.beats * beat, midi_hz(n.midi), 0.3, lead()));

    // The drums share one noise, drawn beat after beat across the steps.
    auto noise = std::make_shared<Noise>(0x7E11);
    for (int bar = 0; bar < bars; ++bar)
        r.then([noise, bar, beat](Buffer& s) {
            for (int b = bar * 4; b < bar * 4 + 4; ++b) {
                if (b % 2 == 0) add_drop(s, b * beat, 0.16, 120, 45, 0.03, 0.35, 0.001, 0.05);
                Biquad snare, hat;
                snare.bandpass(1800, 0.8);
                hat.highpass(7000, 0.7);
                if (b % 2 == 1) add_noise(s, *noise, snare, b * beat, 0.12, 0.2, 0.001, 0.035);
                add_noise(s, *noise, hat, (b + 0.5) * beat, 0.04, 0.12, 0.0005, 0.012);
            }
        });
    r.then([](Buffer& s) { normalise(s, 0.7f); });
    return r;
}
ClipData menu_tune() { return bake(menu_recipe()); }

ClipRecipe water_recipe() {
    const size_t n = frames(3.0);
    ClipRecipe r;
    r.name = "water";
    r.frames = n;
    // What the steps share: the noise, the white noise it made, the filters' state.
    struct State {
        Noise noise{0x3A7E};
        std::vector<float> white;
        Biquad rush, rush_top, hiss;
    };
    auto st = std::make_shared<State>();
    r.then([st, n](Buffer&) {
        st->white.resize(n);
        for (float& x : st->white) x = st->noise.next();
        st->rush.bandpass(1100, 0.6);
        st->rush_top.lowpass(3500, 0.7);
        st->hiss.highpass(5000, 0.7);
    });
    // Filtered twice round the loop, keeping the second lap: the filters then start in the state in
    // which they end, so the noise runs on across the seam. A quarter lap a step.
    const size_t chunk = (n + 3) / 4;
    for (size_t from = 0; from < 2 * n; from += chunk)
        r.then([st, n, from, to = std::min(2 * n, from + chunk)](Buffer& s) {
            for (size_t i = from; i < to; ++i) {
                float x = st->white[i % n];
                float y = st->rush_top.run(st->rush.run(x)) + 0.1f * st->hiss.run(x);
                if (i >= n) s[i - n] = y;
            }
        });
    // Slow swells with whole numbers of cycles per loop.
    for (size_t from = 0; from < n; from += chunk)
        r.then([st, n, from, to = std::min(n, from + chunk)](Buffer& s) {
            st->white = {};
            for (size_t i = from; i < to; ++i) {
                double u = double(i) / double(n);
                s[i] *= float(1.0 + 0.2 * std::sin(two_pi * 3 * u) + 0.1 * std::sin(two_pi * 7 * u + 1.0));
            }
        });
    r.then([st, n](Buffer& s) {
        // Bubbles: short rising whistles, wrapped round the loop.
        for (int k = 0; k < 45; ++k) {
            const size_t start = size_t(st->noise.range(0, double(n))) % n;
            const double f0 = st->noise.range(500, 1400), len = st->noise.range(0.03, 0.07),
                         amp = st->noise.range(0.1, 0.35);
            Sine osc;
            for (size_t j = 0; j < frames(len); ++j) {
                double t = seconds_at(j);
                s[(start + j) % n] +=
                    float(amp * osc.next(f0 * (1.0 + 1.5 * t / len)) * hit(t, 0.003, len / 3, len, 0.01));
            }
        }
        normalise(s, 0.5f);
    });
    return r;
}
ClipData running_water() { return bake(water_recipe()); }

// --- Lookup -------------------------------------------------------------------------------------------

ClipRecipe recipe_by_name(std::string_view name) {
    if (name == "menu") return menu_recipe();
    if (name == "water") return water_recipe();
    if (name == "win") return win_recipe();
    if (name == "fail") return fail_recipe();
    struct Entry {
        const char* name;
        ClipData (*make)();
    };
    static constexpr Entry small[] = {
        {"click", ui_click}, {"collect_cube", collect}, {"footstep", footstep}, {"box", box_thud},
        {"eat", eating},     {"shot", shot},            {"buy", purchase_chime}, {"whoosh", whoosh},
        {"place", bottle_down}, {"smash", glass_smash}, {"alert", chase_alert},
        {"star1", [] { return star_chime(1); }}, {"star2", [] { return star_chime(2); }},
        {"star3", [] { return star_chime(3); }},
    };
    for (const Entry& e : small)
        if (name == e.name) return whole(e.name, e.make);
    return {};
}

AudioClip clip_by_name(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, AudioClip, std::less<>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    ClipRecipe recipe = recipe_by_name(name);
    if (recipe.name.empty()) return nullptr;
    AudioClip clip = ClipBaker::shared().later(std::move(recipe));
    cache.emplace(std::string(name), clip);
    return clip;
}

AudioClip clip_now(std::string_view name) {
    AudioClip clip = clip_by_name(name);
    ClipBaker::shared().finish(clip);
    return clip;
}

}  // namespace plat::synth
