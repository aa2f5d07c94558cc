#include "platform/audio/baker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/audio/synth.h"

namespace plat {
namespace {

// A recipe of `steps` steps, each adding its own number to every sample; counts the steps run.
ClipRecipe counting(const std::string& name, int steps, std::shared_ptr<std::atomic<int>> ran) {
    ClipRecipe r;
    r.name = name;
    r.frames = 8;
    for (int k = 1; k <= steps; ++k)
        r.then([k, ran](std::vector<float>& s) {
            for (float& x : s) x += float(k);
            ++*ran;
        });
    return r;
}

bool same_samples(const ClipData& a, const ClipData& b) {
    return a.samples.size() == b.samples.size() &&
           std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)) == 0;
}

TEST(ClipBaker, AClipMadeLaterIsNotReadyUntilItsLastStepAndThenHoldsTheWholeRecipe) {
    ClipBaker baker;
    auto ran = std::make_shared<std::atomic<int>>(0);
    AudioClip clip = baker.later(counting("c", 3, ran));
    EXPECT_FALSE(clip->ready());
    EXPECT_EQ(clip->seconds(), 0.0f);
    EXPECT_EQ(clip->name, "c");
    EXPECT_EQ(baker.waiting(), 1u);
    // A slice of no time still runs one step, so slices always get on.
    EXPECT_TRUE(baker.run_for(0));
    EXPECT_EQ(*ran, 1);
    EXPECT_FALSE(clip->ready());
    EXPECT_TRUE(baker.run_for(0));
    EXPECT_FALSE(baker.run_for(0));
    ASSERT_TRUE(clip->ready());
    EXPECT_EQ(*ran, 3);
    EXPECT_EQ(clip->samples, std::vector<float>(8, 6.0f));
    EXPECT_EQ(baker.waiting(), 0u);
    EXPECT_FALSE(baker.run_for(0));
}

TEST(ClipBaker, FinishMakesOneClipNowAndHurryPutsOneFirst) {
    ClipBaker baker;
    auto ran = std::make_shared<std::atomic<int>>(0);
    AudioClip a = baker.later(counting("a", 2, ran)), b = baker.later(counting("b", 2, ran)),
              c = baker.later(counting("c", 2, ran));
    baker.finish(b);
    EXPECT_TRUE(b->ready());
    EXPECT_FALSE(a->ready());
    baker.hurry(c);
    baker.run_for(0);
    baker.run_for(0);
    EXPECT_TRUE(c->ready());
    EXPECT_FALSE(a->ready());
    baker.finish(a);
    baker.finish(a);  // already made: nothing more runs
    EXPECT_EQ(*ran, 6);
}

// Made in slices or whole, a game clip is the same bytes: where it was made cannot change a sound.
TEST(ClipBaker, SlicedGameClipsEqualTheirWholeMaking) {
    for (const char* name : {"menu", "water", "win", "fail", "click"}) {
        SCOPED_TRACE(name);
        ClipBaker baker;
        const ClipData whole = bake(synth::recipe_by_name(name));
        ASSERT_FALSE(whole.samples.empty());
        AudioClip sliced = baker.later(synth::recipe_by_name(name));
        while (baker.run_for(0)) {
        }
        ASSERT_TRUE(sliced->ready());
        EXPECT_TRUE(same_samples(*sliced, whole));
        EXPECT_EQ(sliced->category, whole.category);
    }
}

// The worker makes everything in line, also what joins the line after it started.
TEST(ClipBaker, TheWorkerMakesEveryWaitingClipAndStopsCleanly) {
    ClipBaker baker;
    auto ran = std::make_shared<std::atomic<int>>(0);
    AudioClip first = baker.later(counting("first", 4, ran));
    baker.start_worker();
    AudioClip second = baker.later(counting("second", 4, ran));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(first->ready() && second->ready()) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(first->ready());
    EXPECT_TRUE(second->ready());
    EXPECT_EQ(second->samples, std::vector<float>(8, 10.0f));
    baker.stop_worker();
    // With the worker gone a clip waits for whoever asks.
    AudioClip third = baker.later(counting("third", 1, ran));
    EXPECT_FALSE(third->ready());
    baker.finish(third);
    EXPECT_TRUE(third->ready());
}

}  // namespace
}  // namespace plat
