// Real waits: sleep on an absolute deadline of CLOCK_MONOTONIC until shortly
// before it, then spin the last microseconds. A sleep alone wakes tens of
// microseconds late (and later on a busy machine); a spin alone costs a whole
// core and is throttled under a real-time policy.
#pragma once
#include "machine/stepclock.h"

namespace ruma::machine {

class MonotonicClock final : public StepClock {
public:
    // spinNanos: how long before a deadline the sleep ends and the spin
    // begins. It should cover the usual wake-up delay of the system.
    explicit MonotonicClock(Nanos spinNanos = kDefaultSpin) : m_spin(spinNanos) {}

    Nanos Now() override;
    bool WaitUntil(Nanos deadline, std::string* why) override;

    static constexpr Nanos kDefaultSpin = 60'000;

private:
    Nanos m_spin;
};

// Prepares the calling thread for stepping: the kernel's timer slack of the
// thread set to 1 ns and, when realtime is asked for and the process may use
// it, the FIFO real-time policy at a low priority. Returns whether the thread
// runs under the real-time policy; the steps are timed either way.
bool PrepareSteppingThread(bool realtime);

// CPU time the calling thread has used.
Nanos ThreadCpuTime();

}  // namespace ruma::machine
