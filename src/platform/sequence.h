// Timed sequences: C++20 coroutines owned by a component, resumed by the frame loop.
// Awaitables: wait_seconds (game time), next_frame, end_of_frame. A sequence runs at once up to its
// first wait when started, and ends with its owner.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/coro.h"

namespace plat {

enum class WaitKind : uint8_t { none, seconds, next_frame, end_of_frame };

struct SequenceState;

struct Sequence {
    struct promise_type {
        SequenceState* state = nullptr;
        Sequence get_return_object() {
            return Sequence{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle(h) {}
    Sequence(Sequence&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle) handle.destroy();
    }
    Handle release() { return std::exchange(handle, {}); }

    Handle handle;
};

// Identifies a started sequence; empty (0) when nothing was started.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const SequenceHandle&) const = default;

private:
    uint64_t id_ = 0;
};

namespace detail {
void suspend_on(SequenceState* state, WaitKind kind, double seconds);
}

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::suspend_on(h.promise().state, WaitKind::seconds, seconds); }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::suspend_on(h.promise().state, WaitKind::next_frame, 0); }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        detail::suspend_on(h.promise().state, WaitKind::end_of_frame, 0);
    }
    void await_resume() const noexcept {}
};

// Resumes at step 6 of the first later frame whose game clock reached start + seconds.
inline WaitSeconds wait_seconds(float seconds) { return WaitSeconds{seconds}; }
// Resumes at step 6 of the next frame.
inline NextFrame next_frame() { return {}; }
// Resumes at step 9 of this frame (or the next, when already past it).
inline EndOfFrame end_of_frame() { return {}; }

}  // namespace plat
