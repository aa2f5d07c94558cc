/*
 * Routes the binary's global operator new and delete through malloc and free, counting each new.
 */
#include "alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

long navtest::allocations() {
    return g_allocations.load();
}

void* operator new(std::size_t n) {
    ++g_allocations;
    // malloc(0) may return null, so zero becomes one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
