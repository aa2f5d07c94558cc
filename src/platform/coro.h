// Picks the coroutine header: libc++ 13 (Emscripten) has only the experimental one.
#pragma once

#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace plat::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace plat::coro
#else
#include <experimental/coroutine>
namespace plat::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace plat::coro
#endif
