#include "monotonicclock.h"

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

bool MonotonicClock::WaitUntil(Nanos deadline, std::string* why)
{
    const Nanos wake = deadline - m_spin;
    if (wake > Now()) {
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
