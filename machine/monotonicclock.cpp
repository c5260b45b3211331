#include "monotonicclock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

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

}  // namespace

Nanos MonotonicClock::Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ToNanos(ts);
}

// A quantile tracker with bounded steps: it rises 10 us for every wake-up
// later than the estimate and sinks 10 ns for every other, so it settles
// where one wake-up in a thousand is later, and a single stall of
// milliseconds moves it by no more than a common one.
void MonotonicClock::Learn(Nanos overshoot)
{
    if (overshoot > m_lateWake)
        m_lateWake = std::min<Nanos>(m_lateWake + 10'000, 5'000'000);
    else if (m_lateWake > 0)
        m_lateWake -= 10;
}

bool MonotonicClock::WaitUntil(Nanos deadline, std::string* why)
{
    const Nanos left = deadline - Now();
    // Waits too short to sleep are spun whole.
    if (left >= 2 * kMinSpin) {
        const Nanos wake = deadline - std::min(std::max(SpinMargin(), kMinSpin), left / 2);
        const timespec ts = ToTimespec(wake);
        int rc;
        // A signal (Ctrl+C, a debugger) interrupts the sleep; the deadline
        // is absolute, so sleeping again loses nothing.
        while ((rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr)) == EINTR) {
        }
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

bool PrepareSteppingThread(bool realtime)
{
    // The default slack lets the kernel defer a wake-up by 50 us to batch
    // timers; a step would be late by that much.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    if (!realtime)
        return false;
    sched_param p{};
    p.sched_priority = 10;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
}

Nanos ThreadCpuTime()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ToNanos(ts);
}

}  // namespace ruma::machine
