// A step sink that remembers every planned step with its period and can
// stop the move after a number of steps, as a stop key would.
#pragma once
#include "machine/motionplanner.h"

#include <vector>

namespace ruma::machine::test {

struct PlannedStep {
    int sx = 0;
    int sy = 0;
    std::uint32_t delay = 0;
};

class RecordingSink final : public StepSink {
public:
    explicit RecordingSink(MotionState& m) : m_m(m) {}
    void Step(int sx, int sy) override
    {
        steps.push_back({sx, sy, m_m.CurrentDelay});
        // Direction +1 lowers the coordinate.
        pos.X -= sx;
        pos.Y -= sy;
        if (stopAfter != 0 && steps.size() >= stopAfter)
            m_m.StopRequested = true;
    }
    std::vector<PlannedStep> steps;
    StepPoint pos;
    size_t stopAfter = 0;

private:
    MotionState& m_m;
};

}  // namespace ruma::machine::test
