/*
 * Synthesises clips step by step, on whichever thread has time. later() hands out an unready clip
 * and queues its job; the worker, run_for and finish all push jobs on through run_step, which
 * publishes the samples and takes the job off the line. The line is guarded by mutex_, a job's
 * progress by its own step mutex. Where both are held, step is locked first, so code holding
 * mutex_ must not call run_step.
 */
#include "platform/audio/baker.h"

#include <algorithm>
#include <chrono>

namespace plat {

const char* category_name(AudioCategory category) {
    return category == AudioCategory::music ? "music" : "sound";
}

ClipData bake(const ClipRecipe& recipe) {
    ClipData clip;
    clip.name = recipe.name;
    clip.category = recipe.category;
    clip.sample_rate = recipe.sample_rate;
    clip.samples.assign(recipe.frames, 0.0f);
    for (const auto& step : recipe.steps) step(clip.samples);
    return clip;
}

ClipBaker& ClipBaker::shared() {
    static ClipBaker baker;
    return baker;
}

ClipBaker::~ClipBaker() { stop_worker(); }

AudioClip ClipBaker::later(ClipRecipe recipe) {
    auto job = std::make_shared<Job>();
    job->clip = std::make_shared<ClipData>();
    job->clip->name = recipe.name;
    job->clip->category = recipe.category;
    job->clip->sample_rate = recipe.sample_rate;
    // ClipData starts out marked ready, so this has to be cleared before any other thread can see
    // the clip.
    job->clip->made = ReadyFlag(false);
    job->recipe = std::move(recipe);
    AudioClip clip = job->clip;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        line_.push_back(std::move(job));
    }
    wake_.notify_one();
    return clip;
}

std::shared_ptr<ClipBaker::Job> ClipBaker::front() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return line_.empty() ? nullptr : line_.front();
}

std::shared_ptr<ClipBaker::Job> ClipBaker::job_of(const ClipData* clip) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& job : line_)
        if (job->clip.get() == clip) return job;
    return nullptr;
}

// With three steps, calls one and two return false; the third runs the last step, brings next to 3
// and goes on to publish. A recipe with no steps publishes its zeroed frames on the first call.
bool ClipBaker::run_step(Job& job) {
    std::lock_guard<std::mutex> lock(job.step);
    if (job.clip->ready()) return false;  // another thread finished it meanwhile
    if (job.next == 0) job.buffer.assign(job.recipe.frames, 0.0f);
    if (job.next < job.recipe.steps.size()) job.recipe.steps[job.next++](job.buffer);
    if (job.next < job.recipe.steps.size()) return false;
    job.clip->samples = std::move(job.buffer);
    // The flag comes after the samples: its release store is what lets a reader that sees ready()
    // also see them.
    job.clip->made.set();
    job.recipe.steps.clear();  // their captures are no longer needed
    // The caller's shared_ptr keeps the job, and the mutex locked here, alive once the line lets
    // go of it.
    done(job);
    return true;
}

void ClipBaker::done(const Job& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(line_, [&](const auto& j) { return j.get() == &job; });
}

void ClipBaker::finish(const AudioClip& clip) {
    if (!clip || clip->ready()) return;
    std::shared_ptr<Job> job = job_of(clip.get());
    while (job && !job->clip->ready()) run_step(*job);
}

void ClipBaker::hurry(const AudioClip& clip) {
    if (!clip || clip->ready()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(line_.begin(), line_.end(), [&](const auto& j) { return j->clip.get() == clip.get(); });
    if (it == line_.end() || it == line_.begin()) return;
    std::shared_ptr<Job> job = *it;
    line_.erase(it);
    line_.push_front(std::move(job));
}

bool ClipBaker::run_for(double seconds) {
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::duration<double>(seconds);
    do {
        std::shared_ptr<Job> job = front();
        if (!job) return false;
        run_step(*job);
    } while (clock::now() < until);
    return waiting() > 0;
}

size_t ClipBaker::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return line_.size();
}

void ClipBaker::start_worker() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (worker_.joinable()) return;
    stopping_ = false;
    worker_ = std::thread([this] { work(); });
}

void ClipBaker::stop_worker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ClipBaker::work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !line_.empty(); });
            if (stopping_) return;
            // The job stays in the line while its step runs, and the front is picked anew each
            // time, so hurry takes effect after the step in hand.
            job = line_.front();
        }
        run_step(*job);
    }
}

}  // namespace plat
