// Time for the step engine: a monotonic clock and waits on absolute
// deadlines. MonotonicClock waits for real; SimClock only moves its own time
// forward, so tests and "--no-wait" runs take no time and give the exact
// schedule.
#pragma once
#include <cstdint>
#include <string>

namespace ruma::machine {

// Nanoseconds of a monotonic time line whose zero is arbitrary.
using Nanos = std::int64_t;

// Used by the thread that steps; not thread-safe.
class StepClock {
public:
    virtual ~StepClock() = default;
    virtual Nanos Now() = 0;
    // Returns at the deadline (at once when it has passed). False, with the
    // reason in *why, when the system refuses to wait; the run then ends.
    virtual bool WaitUntil(Nanos deadline, std::string* why) = 0;
};

class SimClock final : public StepClock {
public:
    Nanos Now() override { return m_now; }
    bool WaitUntil(Nanos deadline, std::string*) override
    {
        if (deadline > m_now)
            m_now = deadline;
        return true;
    }
    // Time spent by work between waits, for tests of the schedule.
    void Advance(Nanos d) { m_now += d; }

private:
    Nanos m_now = 0;
};

}  // namespace ruma::machine
