#include "StackDepth.h"

#include <pthread.h>

#include <cstdint>
#include <limits>

namespace inst {

namespace {

// Enough for the deepest stretch between two checks: a SQL statement prepared and run
// by SQLite on the way from one PL/SQL call to the next. Instrumented builds use far
// bigger frames.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kReserve = 2 * 1024 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kReserve = 2 * 1024 * 1024;
#else
constexpr std::size_t kReserve = 512 * 1024;
#endif
#else
constexpr std::size_t kReserve = 512 * 1024;
#endif

// The lowest address of the calling thread's stack (0 when it cannot be known).
std::uintptr_t stackLimit()
{
    std::uintptr_t limit = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* base = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attr, &base, &size) == 0) limit = reinterpret_cast<std::uintptr_t>(base);
        pthread_attr_destroy(&attr);
    }
    return limit;
}

} // namespace

std::size_t stackLeft()
{
    thread_local const std::uintptr_t limit = stackLimit();
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (limit == 0 || here <= limit) return std::numeric_limits<std::size_t>::max();
    return here - limit;
}

bool stackRunningLow()
{
    return stackLeft() < kReserve;
}

} // namespace inst
