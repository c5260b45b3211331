// Real waits: sleep on an absolute deadline of CLOCK_MONOTONIC until shortly
// before it, then spin the last microseconds. A sleep alone wakes tens of
// microseconds late (hundreds on a busy or virtual machine); a long spin
// costs a core, and a thread that spins much loses the scheduler's favour
// and is preempted more often, so the spin is kept short.
#pragma once
#include "machine/stepclock.h"

#include <string>

namespace ruma::machine {

class MonotonicClock final : public StepClock {
public:
    Nanos Now() override;
    bool WaitUntil(Nanos deadline, std::string* why) override;

    // How long before a deadline the sleep ends: a running estimate of how
    // late this system usually wakes a sleeper (about the 90th percentile)
    // plus a guard, between kMinSpin and kMaxSpin, and never more than a
    // sixteenth of the wait. Wake-ups later than that come from a busy
    // system; spinning longer would not catch them, only cost more. On a
    // thread under the real-time policy (PrepareSteppingThread) the spin is
    // kMaxSpin, at most a quarter of the wait: nothing preempts it there.
    Nanos SpinMargin() const { return m_lateWake + kGuard; }

    static constexpr Nanos kGuard = 5'000;
    static constexpr Nanos kMinSpin = 10'000;
    static constexpr Nanos kMaxSpin = 100'000;

private:
    void Learn(Nanos overshoot);

    Nanos m_lateWake = 20'000;
};

// How the stepping thread runs.
struct SteppingThread {
    bool realtime = false;      // under the FIFO real-time policy
    bool memoryLocked = false;  // the process's memory locked while it runs
    // Why the memory could not be locked; given only the first time in the
    // process, so that it is reported once.
    std::string lockFailure;
};

// Prepares the calling thread for stepping: the kernel's timer slack of the
// thread set to 1 ns and, when realtime is asked for and the user may use
// it (an rtprio limit, or the right to change priorities), the FIFO
// real-time policy at a low priority with the process's memory locked, so
// that no step waits for a page to come in. The steps are timed either way.
SteppingThread PrepareSteppingThread(bool realtime);
// Undoes the memory lock of PrepareSteppingThread (the policy ends with the
// thread).
void EndSteppingThread(const SteppingThread& t);

// CPU time the calling thread has used.
Nanos ThreadCpuTime();

}  // namespace ruma::machine
