// Clips made after they exist, so nothing is synthesised before the first frame needs it. A recipe
// is a list of short steps; the baker runs them on a worker thread (desktop), a slice at a time
// between frames (the web build has no threads), or all at once when a clip is first played
// (headless and tests, so every run plays the same).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"

namespace plat {

// How to make one clip: `frames` zeroed samples, then each step in order on that buffer (a step may
// also replace it). Steps are kept to a millisecond or so, so a slice between frames stays short.
// Steps may share state (a noise drawn across them), so a recipe is made into one clip only.
struct ClipRecipe {
    using Step = std::function<void(std::vector<float>&)>;
    std::string name;
    AudioCategory category = AudioCategory::sound;
    int sample_rate = 44100;
    size_t frames = 0;
    std::vector<Step> steps;
    void then(Step step) { steps.push_back(std::move(step)); }
};

// Runs a recipe whole, here and now.
ClipData bake(const ClipRecipe& recipe);

class ClipBaker {
public:
    // Process-wide, as the clips are: scenes and engines come and go, the clips stay.
    static ClipBaker& shared();
    ClipBaker() = default;
    ~ClipBaker();
    ClipBaker(const ClipBaker&) = delete;
    ClipBaker& operator=(const ClipBaker&) = delete;

    // A clip that is not ready yet; its recipe joins the end of the line.
    AudioClip later(ClipRecipe recipe);
    // Makes `clip` now on this thread if it is still waiting (after the step a worker may have in hand).
    void finish(const AudioClip& clip);
    // Moves a waiting clip to the front of the line.
    void hurry(const AudioClip& clip);
    // Runs steps, front of the line first, until `seconds` have passed (always at least one step).
    // False once nothing waits.
    bool run_for(double seconds);
    size_t waiting() const;

    // A worker thread that runs every waiting step as it comes; stop_worker (or exit) lets it end
    // after its current step.
    void start_worker();
    void stop_worker();

private:
    struct Job {
        std::shared_ptr<ClipData> clip;
        ClipRecipe recipe;
        std::vector<float> buffer;
        size_t next = 0;
        std::mutex step;  // one step of a clip at a time, in order
    };
    std::shared_ptr<Job> front() const;
    std::shared_ptr<Job> job_of(const ClipData* clip) const;
    // Runs the job's next step; true when that finished the clip.
    bool run_step(Job& job);
    void done(const Job& job);
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> line_;
    std::thread worker_;
    bool stopping_ = false;
};

}  // namespace plat
