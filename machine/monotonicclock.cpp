#include "monotonicclock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>

// Sanitizers reserve terabytes of shadow memory; locking it would never end.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RUMA_NO_MEMORY_LOCK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define RUMA_NO_MEMORY_LOCK 1
#endif
#endif

namespace ruma::machine {

namespace {

Nanos ToNanos(const timespec& ts) { return Nanos(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec; }

timespec ToTimespec(Nanos t)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(t / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(t % 1'000'000'000);
    return ts;
}

std::atomic<bool> g_lockFailureReported{false};
// Set by PrepareSteppingThread when the thread runs under the real-time
// policy: no ordinary thread preempts it, so a longer spin costs no
// preemption, only CPU time.
thread_local bool t_realtime = false;

}  // namespace

Nanos MonotonicClock::Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ToNanos(ts);
}

// A quantile tracker with bounded steps: it rises 900 ns for every wake-up
// later than the estimate and sinks 100 ns for every other, so it settles
// where one wake-up in ten is later. Stalls of a busy system move it by no
// more than a common wake-up, and it never goes beyond the longest spin.
void MonotonicClock::Learn(Nanos overshoot)
{
    if (overshoot > m_lateWake)
        m_lateWake = std::min<Nanos>(m_lateWake + 900, kMaxSpin - kGuard);
    else if (m_lateWake > 0)
        m_lateWake = std::max<Nanos>(m_lateWake - 100, 0);
}

bool MonotonicClock::WaitUntil(Nanos deadline, std::string* why)
{
    const Nanos left = deadline - Now();
    // Waits too short to sleep are spun whole.
    if (left >= 2 * kMinSpin) {
        const Nanos spin = t_realtime
                               ? std::min(kMaxSpin, left / 4)
                               : std::min(std::clamp(SpinMargin(), kMinSpin, kMaxSpin), std::max(kMinSpin, left / 16));
        const Nanos wake = deadline - spin;
        const timespec ts = ToTimespec(wake);
        int rc;
        // A signal (Ctrl+C, a debugger) interrupts the sleep; the deadline
        // is absolute, so sleeping again loses nothing.
        while ((rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr)) == EINTR) {}
        if (rc != 0) {
            if (why)
                *why = std::strerror(rc);
            return false;
        }
        Learn(Now() - wake);
    }
    while (Now() < deadline) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return true;
}

SteppingThread PrepareSteppingThread(bool realtime)
{
    SteppingThread t;
    // The default slack lets the kernel defer a wake-up by 50 us to batch
    // timers; a step would be late by that much.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    if (!realtime)
        return t;
    // The priority stays within the user's rtprio limit; without a limit
    // only a privileged process gets the policy.
    rlimit limit{};
    int priority = 10;
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0)
        priority = std::min<int>(priority, static_cast<int>(limit.rlim_cur));
    sched_param p{};
    p.sched_priority = priority;
    t.realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
    t_realtime = t.realtime;
    if (!t.realtime)
        return t;
    std::string failure;
#ifdef RUMA_NO_MEMORY_LOCK
    failure = "not in a build with sanitizers";
#else
    // Only what is mapped now: locking future mappings as well would make
    // allocations fail once the memlock limit is reached.
    if (mlockall(MCL_CURRENT) == 0)
        t.memoryLocked = true;
    else
        failure = std::strerror(errno);
#endif
    if (!t.memoryLocked && !g_lockFailureReported.exchange(true))
        t.lockFailure = failure;
    return t;
}

void EndSteppingThread(const SteppingThread& t)
{
    t_realtime = false;
    if (t.memoryLocked)
        munlockall();
}

Nanos ThreadCpuTime()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ToNanos(ts);
}

}  // namespace ruma::machine
