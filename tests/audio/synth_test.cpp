#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace plat::synth {
namespace {

struct Case {
    const char* name;  // the game's name for it
    ClipData (*make)();
    double min_seconds, max_seconds;
    bool loop;
};

const Case cases[] = {
    {"click", ui_click, 0.02, 0.1, false},    {"collect_cube", collect, 0.1, 0.15, false},
    {"menu", menu_tune, 8.0, 16.0, true},     {"footstep", footstep, 0.05, 0.3, false},
    {"box", box_thud, 0.15, 0.6, false},      {"eat", eating, 0.3, 1.2, false},
    {"water", running_water, 1.0, 6.0, true}, {"shot", shot, 0.15, 0.8, false},
    {"buy", purchase_chime, 0.2, 1.0, false}, {"win", win_jingle, 0.8, 3.0, false},
    {"fail", fail_sting, 0.6, 2.5, false},    {"whoosh", whoosh, 0.2, 1.0, false},
    {"place", bottle_down, 0.1, 0.6, false},  {"smash", glass_smash, 0.3, 1.0, false},
    {"alert", chase_alert, 0.2, 0.8, false},
    {"star1", [] { return star_chime(1); }, 0.3, 0.8, false},
    {"star2", [] { return star_chime(2); }, 0.3, 0.8, false},
    {"star3", [] { return star_chime(3); }, 0.3, 0.8, false},
};

double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += double(x) * x;
    return std::sqrt(sum / double(s.size()));
}

TEST(Synth, EveryClipIsAudibleUnclippedAndOfItsLength) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClip shared = clip_now(c.name);
        ASSERT_TRUE(shared);
        const ClipData& clip = *shared;
        ASSERT_FALSE(clip.samples.empty());
        EXPECT_EQ(clip.name, c.name);
        EXPECT_EQ(clip.category, std::string_view(c.name) == "menu" ? AudioCategory::music : AudioCategory::sound);
        EXPECT_EQ(clip.sample_rate, 44100);
        EXPECT_GE(clip.seconds(), c.min_seconds);
        EXPECT_LE(clip.seconds(), c.max_seconds);

        double mean = 0;
        for (float x : clip.samples) {
            ASSERT_TRUE(std::isfinite(x));
            ASSERT_LE(std::abs(x), 1.0f);
            mean += x;
        }
        mean /= double(clip.samples.size());
        EXPECT_GT(rms(clip.samples), 0.02);
        EXPECT_LT(std::abs(mean), 0.01) << "a DC offset thumps when the clip starts and stops";
        if (!c.loop) {
            // A one-shot cut off mid-wave clicks when it starts or ends.
            EXPECT_LT(std::abs(clip.samples.front()), 1e-3f);
            EXPECT_LT(std::abs(clip.samples.back()), 1e-3f);
        }
    }
}

// Played in a loop, the step from the last sample to the first must look like any other step.
TEST(Synth, LoopsJoinWithoutAClick) {
    for (const char* name : {"menu", "water"}) {
        SCOPED_TRACE(name);
        const std::vector<float>& s = clip_now(name)->samples;
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        auto p99 = steps.begin() + long(steps.size() * 99 / 100);
        std::nth_element(steps.begin(), p99, steps.end());
        EXPECT_LE(std::abs(s.front() - s.back()), *p99);
    }
    // The tune breathes out at its seam rather than cutting a note.
    const std::vector<float>& tune = clip_now("menu")->samples;
    EXPECT_LT(std::abs(tune.front()), 1e-3f);
    EXPECT_LT(std::abs(tune.back()), 1e-3f);
    float tail = 0;
    for (size_t i = tune.size() - 64; i < tune.size(); ++i) tail = std::max(tail, std::abs(tune[i]));
    EXPECT_LT(tail, 0.01f);
    // The water runs on across its seam: no fade that would be heard as a gap.
    const std::vector<float>& water = clip_now("water")->samples;
    const size_t edge = 220;  // 5 ms
    const std::vector<float> head(water.begin(), water.begin() + long(edge)),
        end(water.end() - long(edge), water.end());
    EXPECT_GT(rms(head), 0.4 * rms(water));
    EXPECT_GT(rms(end), 0.4 * rms(water));
}

TEST(Synth, ClipsAreTheSameEveryTime) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared clip and a fresh one must be the same bytes.
        const ClipData& a = *clip_now(c.name);
        const ClipData b = c.make();
        ASSERT_EQ(a.samples.size(), b.samples.size());
        EXPECT_EQ(std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)), 0);
    }
}

// The win panel's stars climb: each chime rings higher than the one before (more zero crossings in
// its first tenth of a second).
TEST(Synth, StarChimesRiseFromStarToStar) {
    auto crossings = [](const ClipData& c) {
        int n = 0;
        for (size_t i = 1; i < size_t(sample_rate / 10) && i < c.samples.size(); ++i)
            n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
        return n;
    };
    const int one = crossings(*clip_now("star1")), two = crossings(*clip_now("star2")), three = crossings(*clip_now("star3"));
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
}

TEST(Synth, LookupSharesOneClipPerGameNameAndKnowsNoOthers) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClip clip = clip_by_name(c.name);
        EXPECT_TRUE(clip);
        EXPECT_EQ(clip_by_name(c.name), clip);
        EXPECT_EQ(clip_now(c.name), clip);
    }
    for (const char* unknown : {"", "Click", "collect", "menu ", "music"}) {
        EXPECT_FALSE(clip_by_name(unknown)) << unknown;
        EXPECT_TRUE(recipe_by_name(unknown).name.empty()) << unknown;
    }
}

}  // namespace
}  // namespace plat::synth
