#include "StackDepth.h"

#include <pthread.h>

#include <cstdint>
#include <exception>
#include <limits>
#include <optional>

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

// A fresh stack holds some 40 000 levels of a simple recursive PL/SQL function (fewer in
// instrumented builds, whose test programs run on a large stack of their own); a chain
// gets one. Only the pages a call reaches are ever used.
constexpr std::size_t kFreshStackBytes = 64 * 1024 * 1024;
constexpr int kFreshStacksPerChain = 1;

thread_local int freshStacks = 0; // of this thread's chain, this thread's own included
thread_local std::optional<std::thread::id> chainOrigin;

struct FreshStackCall
{
    const std::function<void()>* work;
    int depth;
    std::thread::id origin;
    std::exception_ptr error;
};

void* runFreshStackCall(void* p)
{
    auto* call = static_cast<FreshStackCall*>(p);
    freshStacks = call->depth;
    chainOrigin = call->origin;
    try {
        (*call->work)();
    } catch (...) {
        call->error = std::current_exception();
    }
    return nullptr;
}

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

bool runOnFreshStack(const std::function<void()>& work)
{
    if (freshStacks >= kFreshStacksPerChain) return false;
    FreshStackCall call{&work, freshStacks + 1, originThread(), nullptr};
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attr, kFreshStackBytes) == 0 &&
                         pthread_create(&thread, &attr, runFreshStackCall, &call) == 0;
    pthread_attr_destroy(&attr);
    if (!started) return false;
    pthread_join(thread, nullptr);
    if (call.error) std::rethrow_exception(call.error);
    return true;
}

std::thread::id originThread()
{
    return chainOrigin ? *chainOrigin : std::this_thread::get_id();
}

} // namespace inst
