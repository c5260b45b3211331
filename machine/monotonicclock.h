// Real waits: sleep on an absolute deadline of CLOCK_MONOTONIC until shortly
// before it, then spin the last microseconds. A sleep alone wakes tens of
// microseconds late (hundreds on a busy or virtual machine); a spin alone
// costs a whole core and is throttled under a real-time policy.
#pragma once
#include "machine/stepclock.h"

namespace ruma::machine {

class MonotonicClock final : public StepClock {
public:
    Nanos Now() override;
    bool WaitUntil(Nanos deadline, std::string* why) override;

    // How long before a deadline the sleep ends: a running estimate of how
    // late this system wakes a sleeper (about the 99.9th percentile), plus a
    // guard, but never more than half the wait, so the spin costs at most
    // half a core.
    Nanos SpinMargin() const { return m_lateWake + kGuard; }

    static constexpr Nanos kGuard = 10'000;
    static constexpr Nanos kMinSpin = 20'000;

private:
    void Learn(Nanos overshoot);

    Nanos m_lateWake = 50'000;
};

// Prepares the calling thread for stepping: the kernel's timer slack of the
// thread set to 1 ns and, when realtime is asked for and the process may use
// it, the FIFO real-time policy at a low priority. Returns whether the thread
// runs under the real-time policy; the steps are timed either way.
bool PrepareSteppingThread(bool realtime);

// CPU time the calling thread has used.
Nanos ThreadCpuTime();

}  // namespace ruma::machine
